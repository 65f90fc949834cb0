// The values of the rows picked for the trend, poll by poll, over the last minutes.
#pragma once
// Each series holds one sample per poll: the row's value then, or a gap when the poll brought no
// value for it. Samples older than kTrendSpan before the newest one are dropped, and a series never
// holds more than the polls that span takes at the shortest interval, so the store stays bounded
// whatever the interval and however long the window stays open.
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "modbus/LivePoller.h"
#include "modbus/RequestPlan.h"

namespace tessel::modbus {

inline constexpr std::size_t kMaxTrendRows = 8;
inline constexpr std::chrono::minutes kTrendSpan{10};
// The most samples a series keeps: the span at the live view's shortest interval (50 ms).
inline constexpr std::size_t kMaxTrendSamples = 10 * 60 * 20;

// A row of a register table: its table and its place in it, from 0.
struct TrendRow {
    MapTable table = MapTable::Read;
    std::size_t index = 0;
    bool operator==(const TrendRow&) const = default;
};

struct TrendSample {
    Clock::time_point at;
    std::optional<double> value;  // none: a gap
};

struct TrendSeries {
    TrendRow row;
    std::deque<TrendSample> samples;  // oldest first
};

class TrendStore {
  public:
    // The value of a row in a poll; none when the poll brought none.
    using ValueOf = std::function<std::optional<double>(const LiveSnapshot&, const TrendRow&)>;

    explicit TrendStore(ValueOf valueOf);
    // Values from now on through `valueOf` (a new map); the series are cleared.
    void Reset(ValueOf valueOf);

    // Adds a series for `row` (no samples yet); false when the row has one already or
    // kMaxTrendRows rows are drawn.
    bool Add(const TrendRow& row);
    void Remove(const TrendRow& row);
    void Clear();
    bool Has(const TrendRow& row) const;
    const std::vector<TrendSeries>& Series() const { return series_; }

    // One sample per series from the poll, at the time it ended; drops what is older than the
    // span.
    void Append(const LiveSnapshot& snapshot);
    // The newest sample time, and the poll's wall-clock time then (for the time axis' labels).
    std::optional<Clock::time_point> Newest() const { return newest_; }
    std::chrono::system_clock::time_point NewestWallTime() const { return newestWall_; }

  private:
    ValueOf valueOf_;
    std::vector<TrendSeries> series_;
    std::optional<Clock::time_point> newest_;
    std::chrono::system_clock::time_point newestWall_{};
};

// A row's value as the trend draws it: its engineering value, typed and scaled as values.xml says
// (project::EngineeringValue); none while its last request failed, for a row that is part of
// another row's 32-bit value and for a 32-bit row without its second word.
std::optional<double> TrendValue(const LiveRow& row, const RowReading& reading);

// The values of `map`'s rows in a poll, for a TrendStore.
TrendStore::ValueOf TrendValuesOf(LiveMap map);

}  // namespace tessel::modbus
