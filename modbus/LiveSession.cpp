// The polls of the live view: a register map read (and written) over one client, with a reading
// per map row and the connection's status.
#include "modbus/LiveSession.h"

#include <algorithm>

namespace tessel::modbus {
namespace {

// Turns the register map into a list of reads at construction, then runs that list at each Poll
// and files the answers into one RowReading per map row. Poll connects through EnsureConnected,
// passes its writes to Send and then walks plan_ with ReadPlanned. Both send through Timed, which
// keeps the counts and times, and store values with Record. The row indexes lead from a register
// back to its rows, so one answer can serve several rows.
std::vector<std::uint16_t> Registers(const std::vector<LiveRow>& rows) {
    std::vector<std::uint16_t> registers;
    for (const LiveRow& row : rows)
        if (row.reg) registers.push_back(*row.reg);
    return registers;
}

// Several rows may name the same register, so each entry is a list: rows 0 and 3 on register 40
// give 40 -> {0, 3}. Rows without a register are left out.
std::map<std::uint16_t, std::vector<std::size_t>> RowsByRegister(const std::vector<LiveRow>& rows) {
    std::map<std::uint16_t, std::vector<std::size_t>> index;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].reg) index[*rows[i].reg].push_back(i);
    return index;
}

std::vector<RowReading> FirstReadings(const std::vector<LiveRow>& rows) {
    std::vector<RowReading> readings(rows.size());
    // A row without a register is in neither index, so no answer to a request replaces this error.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].reg) readings[i].error = {Failure::NoRegister, 0, rows[i].address};
    return readings;
}

}  // namespace

// The other members are built from map_, which is declared before them and so is filled first. The
// client gets a copy of host because the endpoint text below still needs it.
LiveSession::LiveSession(LiveMap map, std::string host, std::uint16_t port, Timeouts timeouts)
    : map_(std::move(map)),
      client_(host, port, timeouts),
      plan_(PlanReads(Registers(map_.read), map_.readKind,
                      map_.writeReadable ? Registers(map_.write) : std::vector<std::uint16_t>{})),
      readRows_(RowsByRegister(map_.read)),
      writeRows_(RowsByRegister(map_.write)),
      read_(FirstReadings(map_.read)),
      write_(FirstReadings(map_.write)) {
    status_.endpoint = host + ":" + std::to_string(port);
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
    if (!EnsureConnected(Clock::now())) {
        // FailRemaining reaches only registers in the plan, so a written row that is not read back
        // gets the failure here.
        for (const RowWrite& write : writes) write_.at(write.row).error = status_.connectFailure;
        FailRemaining(status_.connectFailure, 0);
    } else {
        ModbusError lost;
        // Kept until the reads are done, because Record clears a row's error when its register is
        // read back.
        std::vector<std::pair<std::uint16_t, ModbusError>> refusedWrites;
        for (const RowWrite& write : writes) {
            const ModbusError error = Send(write);
            // The writes after this one are dropped, and with lost set the read loop below does
            // not run.
            if (LosesConnection(error.failure)) {
                lost = error;
                FailRemaining(error, 0);
                break;
            }
            // The register is present here: Send returns an error only for a row that has one.
            if (error) refusedWrites.emplace_back(*map_.write.at(write.row).reg, error);
        }
        // The size is taken afresh at each step, because ReadPlanned may replace entry i by
        // several single reads. It has then done the first of them, and the loop goes on with the
        // second.
        for (std::size_t i = 0; i < plan_.size() && !lost; ++i) {
            const ModbusError error = ReadPlanned(i);
            if (LosesConnection(error.failure)) {
                lost = error;
                // ReadPlanned has already given the error to the rows of entry i.
                FailRemaining(error, i + 1);
            }
        }
        // A register read back after its write was refused shows what it holds, and the refusal.
        for (const auto& [reg, error] : refusedWrites)
            for (const std::size_t row : RowsOf(MapTable::Write, reg)) write_[row].error = error;
    }
    status_.connected = client_.IsConnected();
    // A poll that sent nothing would divide by zero; its pollTime_ is zero anyway.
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
    const std::optional<std::uint16_t> reg = map_.write.at(write.row).reg;
    if (!reg) return {};  // the row keeps its NoRegister error
    const ModbusError error = Timed([&] { return client_.WriteSingle(*reg, write.value); });
    const auto now = Clock::now();
    // Every row of the register shows the write; a row read back shows the value read later.
    for (const std::size_t row : RowsOf(MapTable::Write, *reg)) {
        write_[row].error = error;
        if (!error && !map_.writeReadable) Record(write_[row], write.value, true, now);
    }
    return error;
}

ModbusError LiveSession::ReadPlanned(std::size_t index) {
    // A copy, because the erase and insert below would invalidate a reference into plan_.
    const PlannedRead planned = plan_[index];
    std::vector<std::uint16_t> values(planned.span.count);
    const ModbusError error =
        Timed([&] { return client_.Read(planned.kind, planned.span.start, values); });
    const auto now = Clock::now();
    std::vector<RowReading>& rows = Rows(planned.table);
    std::vector<std::uint16_t> wanted;
    for (int offset = 0; offset < planned.span.count; ++offset) {
        const auto reg = static_cast<std::uint16_t>(planned.span.start + offset);
        const auto& holders = RowsOf(planned.table, reg);
        // A register read through only to join its neighbours has no rows, so it is not among the
        // wanted ones.
        if (holders.empty()) continue;
        wanted.push_back(reg);
        for (const std::size_t row : holders) {
            if (error) {
                rows[row].error = error;
            } else {
                Record(rows[row], values[static_cast<std::size_t>(offset)], false, now);
            }
        }
    }
    const bool refusedGap = error.failure == Failure::Exception && error.exceptionCode == 2;
    // One wanted register cannot be split further, which also ends the recursion: every entry made
    // below holds just one.
    if (!refusedGap || wanted.size() < 2) return error;
    // The device refuses a register read through, or one of the registers asked for: from now
    // on each wanted register is read alone, so that only the refused ones fail.
    plan_.erase(plan_.begin() + static_cast<std::ptrdiff_t>(index));
    std::vector<PlannedRead> singles;
    for (const std::uint16_t reg : wanted)
        singles.push_back({planned.table, planned.kind, {reg, 1}});
    // The singles take the old entry's place, so the order of the plan holds. A read of 10 to 14
    // with rows on 10 and 14 becomes a read of 10 and a read of 14.
    plan_.insert(plan_.begin() + static_cast<std::ptrdiff_t>(index), singles.begin(),
                 singles.end());
    // Only the first single is read here. The rows of the others carry the refusal until Poll
    // reaches their entries.
    return ReadPlanned(index);
}

const std::vector<std::size_t>& LiveSession::RowsOf(MapTable table, std::uint16_t reg) const {
    // Static, so that the reference returned for a register without rows stays valid.
    static const std::vector<std::size_t> none;
    auto& index = table == MapTable::Read ? readRows_ : writeRows_;
    const auto found = index.find(reg);
    return found == index.end() ? none : found->second;
}

// A repeated value moves valueAt but not changedAt: after 5, 5, 7 the change is dated at the 7.
void LiveSession::Record(RowReading& row, std::uint16_t value, bool sent, Clock::time_point at) {
    // The first value is news, not a change.
    if (row.value && row.value != value) row.changedAt = at;
    row.value = value;
    row.valueAt = at;
    row.error = {};
    row.sent = sent;
}

// Only the error is set, so a row keeps its last value and the time of it.
void LiveSession::FailRemaining(const ModbusError& error, std::size_t fromPlanIndex) {
    for (std::size_t i = fromPlanIndex; i < plan_.size(); ++i) {
        std::vector<RowReading>& rows = Rows(plan_[i].table);
        for (int offset = 0; offset < plan_[i].span.count; ++offset) {
            const auto reg = static_cast<std::uint16_t>(plan_[i].span.start + offset);
            for (const std::size_t row : RowsOf(plan_[i].table, reg)) rows[row].error = error;
        }
    }
}

}  // namespace tessel::modbus
