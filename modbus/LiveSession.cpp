// The polls of the live view: a register map read (and written) over one client, with a reading
// per map row and the connection's status.
#include "modbus/LiveSession.h"

#include <algorithm>

namespace tessel::modbus {
namespace {

// The registers a table's rows are read from: each row's own, and the second register of each
// 32-bit value.
std::vector<std::uint16_t> Registers(const std::vector<LiveRow>& rows) {
    std::vector<std::uint16_t> registers;
    for (const LiveRow& row : rows) {
        if (row.reg) registers.push_back(*row.reg);
        if (row.Wide()) registers.push_back(static_cast<std::uint16_t>(*row.reg + 1));
    }
    return registers;
}

std::vector<RowReading> FirstReadings(const std::vector<LiveRow>& rows) {
    std::vector<RowReading> readings(rows.size());
    // A row without a register is in neither index, so no answer to a request replaces this error.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].reg) readings[i].error = {Failure::NoRegister, 0, rows[i].address};
    return readings;
}

}  // namespace

std::string TypedText(const LiveRow& row, const RowReading& reading,
                      const project::NumberFormat& format) {
    if (!reading.value || row.partOfRow) return {};
    return project::ValueText(row.value, reading.Words(), format);
}

std::string TypedReading(const LiveRow& row, const RowReading& reading,
                         const project::NumberFormat& format) {
    if (!reading.value || row.partOfRow) return {};
    return project::ReadingText(row.value, reading.Words(), format);
}

bool WritableWords(const std::vector<LiveRow>& rows, std::size_t row, const WriteWords& words) {
    if (row >= rows.size() || !rows[row].reg) return false;
    if (words.size() == 1) return true;
    const std::uint16_t reg = *rows[row].reg;
    return words.size() == 2 && reg < 0xFFFF &&
           std::any_of(rows.begin(), rows.end(),
                       [&](const LiveRow& other) { return other.reg == reg + 1; });
}

LiveSession::LiveSession(LiveMap map, std::string host, std::uint16_t port, Timeouts timeouts)
    : map_(std::move(map)),
      client_(host, port, timeouts),
      read_(FirstReadings(map_.read)),
      write_(FirstReadings(map_.write)) {
    status_.endpoint = host + ":" + std::to_string(port);
    Replan();
}

LiveSession::TableIndex LiveSession::IndexOf(const std::vector<LiveRow>& rows) {
    TableIndex index;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].reg) index.own[*rows[i].reg].push_back(i);
        if (rows[i].Wide()) index.second[static_cast<std::uint16_t>(*rows[i].reg + 1)].push_back(i);
    }
    index.pending.resize(rows.size());
    return index;
}

void LiveSession::Replan() {
    plan_ = PlanReads(Registers(map_.read), map_.readKind,
                      map_.writeReadable ? Registers(map_.write) : std::vector<std::uint16_t>{});
    readIndex_ = IndexOf(map_.read);
    writeIndex_ = IndexOf(map_.write);
}

void LiveSession::SetValues(const project::ValueTable& values) {
    map_.SetValues(values);
    Replan();
    // A value whose type changed is no longer the pair it was read as.
    for (auto* rows : {&read_, &write_})
        for (RowReading& row : *rows) row.second.reset();
}

// The retry wait is left alone: the next Poll connects at once unless the wait after a failed
// attempt is still running.
void LiveSession::Disconnect() {
    client_.Close();
    status_.connected = false;
}

void LiveSession::Poll(std::span<const RowWrite> writes) {
    pollTime_ = {};
    pollRequests_ = 0;
    multipleRefused_.clear();
    for (TableIndex* index : {&readIndex_, &writeIndex_})
        std::fill(index->pending.begin(), index->pending.end(), std::nullopt);
    if (!EnsureConnected(Clock::now())) {
        for (const RowWrite& write : writes) write_.at(write.row).error = status_.connectFailure;
        FailRemaining(status_.connectFailure, 0);
    } else {
        ModbusError lost;
        std::vector<std::pair<const RowWrite*, ModbusError>> refusedWrites;
        for (const RowWrite& write : writes) {
            const ModbusError error = Send(write);
            if (LosesConnection(error.failure)) {
                lost = error;
                FailRemaining(error, 0);
                break;
            }
            if (error) refusedWrites.emplace_back(&write, error);
        }
        for (std::size_t i = 0; i < plan_.size() && !lost; ++i) {
            const ModbusError error = ReadPlanned(i);
            if (LosesConnection(error.failure)) {
                lost = error;
                FailRemaining(error, i + 1);
            }
        }
        // A register read back after its write was refused shows what it holds, and the refusal.
        for (const auto& [write, error] : refusedWrites) {
            const std::uint16_t reg = *map_.write[write->row].reg;
            for (std::size_t i = 0; i < write->words.size(); ++i) {
                for (const std::size_t row :
                     RowsOf(MapTable::Write, static_cast<std::uint16_t>(reg + i)))
                    write_[row].error = error;
            }
        }
    }
    status_.connected = client_.IsConnected();
    status_.roundTrip = pollRequests_ > 0 ? pollTime_ / pollRequests_ : pollTime_;
}

bool LiveSession::EnsureConnected(Clock::time_point now) {
    if (client_.IsConnected()) return true;
    if (now < status_.nextAttempt) return false;  // the last failure still stands
    const ModbusError error = client_.Connect();
    if (!error) {
        status_.connectFailure = {};
        status_.nextAttempt = {};
        retryWait_ = kFirstRetry;
        return true;
    }
    ++status_.failures;
    status_.connectFailure = error;
    // Counted from before the attempt, so the time spent in Connect is part of the wait.
    status_.nextAttempt = now + retryWait_;
    // The waits run 500, 1000, 2000, 4000 and 8000 ms, then stay at 8000 until a connection
    // succeeds.
    retryWait_ = std::min(retryWait_ * 2, kLongestRetry);
    return false;
}

template <typename Call>
ModbusError LiveSession::Timed(Call call) {
    const auto started = Clock::now();
    const ModbusError error = call();
    pollTime_ += std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
    ++pollRequests_;
    ++status_.requests;
    if (error) ++status_.failures;
    return error;
}

ModbusError LiveSession::Send(const RowWrite& write) {
    // A row without a register keeps its NoRegister error; words that would reach past the
    // Write table are never sent (the window and tessel-cli refuse them with a message first).
    if (!WritableWords(map_.write, write.row, write.words)) return {};
    const std::uint16_t reg = *map_.write[write.row].reg;
    const ModbusError error = SendWords(client_, reg, write.words, splitWrites_,
                                        [this](const auto& call) { return Timed(call); });
    if (write.words.size() == 2 && error.failure == Failure::Exception &&
        error.exceptionCode == 1 && !splitWrites_)
        multipleRefused_.push_back(write.row);
    const auto now = Clock::now();
    // Every row of the registers written shows the write; a row read back shows the value read
    // later.
    for (std::size_t i = 0; i < write.words.size(); ++i) {
        const auto at = static_cast<std::uint16_t>(reg + i);
        for (const std::size_t row : RowsOf(MapTable::Write, at)) {
            write_[row].error = error;
            if (error || map_.writeReadable) continue;
            const bool pair = map_.write[row].Wide() && i == 0 && write.words.size() == 2;
            Record(write_[row], write.words[i],
                   pair ? std::optional<std::uint16_t>(write.words[1]) : std::nullopt, true, now);
        }
    }
    return error;
}

void LiveSession::Take(MapTable table, std::uint16_t reg, std::uint16_t word,
                       const ModbusError& error, Clock::time_point at) {
    std::vector<RowReading>& rows = Rows(table);
    TableIndex& index = Index(table);
    for (const std::size_t row : RowsOf(table, reg)) {
        if (error) {
            rows[row].error = error;
        } else if (map_.Rows(table)[row].Wide()) {
            index.pending[row] = word;  // taken with its second word
        } else {
            Record(rows[row], word, std::nullopt, false, at);
        }
    }
    const auto seconds = index.second.find(reg);
    if (seconds == index.second.end()) return;
    for (const std::size_t row : seconds->second) {
        if (error) {
            rows[row].error = error;
        } else if (index.pending[row]) {
            Record(rows[row], *index.pending[row], word, false, at);
        }
    }
}

ModbusError LiveSession::ReadPlanned(std::size_t index) {
    const PlannedRead planned = plan_[index];
    std::vector<std::uint16_t> values(planned.span.count);
    const ModbusError error =
        Timed([&] { return client_.Read(planned.kind, planned.span.start, values); });
    const auto now = Clock::now();
    const TableIndex& tableIndex = Index(planned.table);
    std::vector<std::uint16_t> wanted;
    for (int offset = 0; offset < planned.span.count; ++offset) {
        const auto reg = static_cast<std::uint16_t>(planned.span.start + offset);
        if (!tableIndex.own.contains(reg) && !tableIndex.second.contains(reg)) continue;
        wanted.push_back(reg);
        Take(planned.table, reg, values[static_cast<std::size_t>(offset)], error, now);
    }
    const bool refusedGap = error.failure == Failure::Exception && error.exceptionCode == 2;
    if (!refusedGap || wanted.size() < 2) return error;
    // The device refuses a register read through, or one of the registers asked for: from now
    // on each wanted register is read alone, so that only the refused ones fail.
    plan_.erase(plan_.begin() + static_cast<std::ptrdiff_t>(index));
    std::vector<PlannedRead> singles;
    for (const std::uint16_t reg : wanted)
        singles.push_back({planned.table, planned.kind, {reg, 1}});
    plan_.insert(plan_.begin() + static_cast<std::ptrdiff_t>(index), singles.begin(),
                 singles.end());
    return ReadPlanned(index);
}

const std::vector<std::size_t>& LiveSession::RowsOf(MapTable table, std::uint16_t reg) const {
    static const std::vector<std::size_t> none;
    const auto& index = (table == MapTable::Read ? readIndex_ : writeIndex_).own;
    const auto found = index.find(reg);
    return found == index.end() ? none : found->second;
}

void LiveSession::Record(RowReading& row, std::uint16_t value, std::optional<std::uint16_t> second,
                         bool sent, Clock::time_point at) {
    // The first value is news, not a change.
    if (row.value && (row.value != value || row.second != second)) row.changedAt = at;
    row.value = value;
    row.second = second;
    row.valueAt = at;
    row.error = {};
    row.sent = sent;
}

void LiveSession::FailRemaining(const ModbusError& error, std::size_t fromPlanIndex) {
    for (std::size_t i = fromPlanIndex; i < plan_.size(); ++i) {
        for (int offset = 0; offset < plan_[i].span.count; ++offset) {
            const auto reg = static_cast<std::uint16_t>(plan_[i].span.start + offset);
            Take(plan_[i].table, reg, 0, error, {});
        }
    }
}

}  // namespace tessel::modbus
