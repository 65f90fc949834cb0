// The values of the rows picked for the trend, poll by poll, over the last minutes.
#include "modbus/TrendStore.h"

#include <algorithm>

#include "project/ValueCodec.h"

namespace tessel::modbus {

// Keeps one bounded queue of samples for each picked row and fills them all from each poll. Append
// asks the valueOf_ callback for a row's value, and TrendValuesOf builds such a callback from a
// register map, so the store itself needs no knowledge of registers or scaling. Reset swaps the
// callback and drops the series with it, because a row's index has meaning only in the map it was
// picked from.
TrendStore::TrendStore(ValueOf valueOf) : valueOf_(std::move(valueOf)) {}

void TrendStore::Reset(ValueOf valueOf) {
    Clear();
    valueOf_ = std::move(valueOf);
}

bool TrendStore::Add(const TrendRow& row) {
    if (Has(row) || series_.size() >= kMaxTrendRows) return false;
    series_.push_back({row, {}});
    return true;
}

void TrendStore::Remove(const TrendRow& row) {
    std::erase_if(series_, [&](const TrendSeries& s) { return s.row == row; });
}

void TrendStore::Clear() {
    series_.clear();
    newest_.reset();
}

bool TrendStore::Has(const TrendRow& row) const {
    return std::any_of(series_.begin(), series_.end(),
                       [&](const TrendSeries& s) { return s.row == row; });
}

void TrendStore::Append(const LiveSnapshot& snapshot) {
    newest_ = snapshot.ended;
    newestWall_ = snapshot.time;
    const Clock::time_point oldest = snapshot.ended - kTrendSpan;
    for (TrendSeries& series : series_) {
        series.samples.push_back({snapshot.ended, valueOf_(snapshot, series.row)});
        // Samples arrive oldest first, so trimming from the front is enough. A sample exactly
        // kTrendSpan old passes the time test, so polls 50 ms apart would leave 12001 samples in
        // the span, and the size limit drops one of them.
        while (!series.samples.empty() &&
               (series.samples.front().at < oldest || series.samples.size() > kMaxTrendSamples))
            series.samples.pop_front();
    }
}

std::optional<double> TrendValue(const LiveRow& row, const RowReading& reading) {
    if (!CurrentValue(reading) || row.partOfRow) return std::nullopt;
    return project::EngineeringValue(row.value, reading.Words());
}

TrendStore::ValueOf TrendValuesOf(LiveMap map) {
    // The callback owns its map, so it stays usable after the caller's map is gone.
    return [map = std::move(map)](const LiveSnapshot& snapshot, const TrendRow& row) {
        const auto& rows = map.Rows(row.table);
        const auto& readings = row.table == MapTable::Read ? snapshot.read : snapshot.write;
        // A row beyond the map or beyond this poll's readings becomes a gap instead of an access
        // out of range.
        if (row.index >= rows.size() || row.index >= readings.size())
            return std::optional<double>();
        return TrendValue(rows[row.index], readings[row.index]);
    };
}

}  // namespace tessel::modbus
