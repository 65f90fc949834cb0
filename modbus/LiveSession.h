// The polls of the live view: a register map read (and written) over one client, with a reading
// per map row and the connection's status.
#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "modbus/LiveMap.h"
#include "modbus/ModbusClient.h"
#include "modbus/RequestPlan.h"
#include "project/ValueCodec.h"

namespace tessel::modbus {

using Clock = std::chrono::steady_clock;

// Waits between failed connection attempts: the first after kFirstRetry, each further one twice
// as long, up to kLongestRetry. A connection lost in a poll is tried again at the next poll.
inline constexpr std::chrono::milliseconds kFirstRetry{500};
inline constexpr std::chrono::milliseconds kLongestRetry{8000};

// What the live view knows of one map row.
struct RowReading {
    std::optional<std::uint16_t> value;  // the last value read (for a row only written: sent)
    // A 32-bit row: its second register (A+1), from the same poll as `value`; none for others.
    std::optional<std::uint16_t> second;
    Clock::time_point valueAt{};    // when that value was read or sent
    Clock::time_point changedAt{};  // when it last changed (the first value is no change)
    ModbusError error;              // of the row's last request; none when it worked
    bool sent = false;              // the value is what was sent, not read back
    bool operator==(const RowReading&) const = default;

    // The words read, for the codec (project/ValueCodec.h).
    project::RowWords Words() const { return {value.value_or(0), second}; }
};

// The row's value as the PLC sees it, typed and scaled, in `format` ("21.5"): empty without a
// value, for a 32-bit row without its second word and for a row that is part of another row's
// value.
std::string TypedText(const LiveRow& row, const RowReading& reading,
                      const project::NumberFormat& format);
// TypedText and, after a blank, the row's unit ("21.5 rpm").
std::string TypedReading(const LiveRow& row, const RowReading& reading,
                         const project::NumberFormat& format);

// The value a row holds as of its last request: none before the first value, and none while its
// last request failed (the value from before may no longer hold).
inline std::optional<std::uint16_t> CurrentValue(const RowReading& reading) {
    return reading.error ? std::nullopt : reading.value;
}

struct SessionStatus {
    bool connected = false;
    std::string endpoint;             // "host:port" as given
    ModbusError connectFailure;       // why the last poll had no connection; none when it had one
    Clock::time_point nextAttempt{};  // without a connection: when the next attempt is due
    std::uint64_t requests = 0;       // requests sent, in all
    std::uint64_t failures = 0;       // failed requests and connection attempts, in all
    std::chrono::microseconds roundTrip{0};  // mean time of the last poll's requests
};

// The words a write sends, register order: one for function 6, two (register A and A+1) for a
// 32-bit value, sent with function 16.
using WriteWords = std::vector<std::uint16_t>;

// A value for a row of the Write table.
struct RowWrite {
    std::size_t row = 0;
    WriteWords words;
};

// Sends `words` to `reg` and on: one word with function 6, two with function 16, or, `split`,
// each with function 6 in register order (stopping at the first failure). Each request goes
// through `each`, which runs the call it is given and returns its result (to time or count it).
template <typename Each>
ModbusError SendWords(ModbusClient& client, std::uint16_t reg, const WriteWords& words, bool split,
                      Each each) {
    if (words.size() == 1) return each([&] { return client.WriteSingle(reg, words[0]); });
    if (!split) return each([&] { return client.WriteMultiple(reg, words); });
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto at = static_cast<std::uint16_t>(reg + i);
        if (const ModbusError error = each([&] { return client.WriteSingle(at, words[i]); }))
            return error;
    }
    return {};
}

// Whether words may be sent for `row` of the Write table's `rows`: only registers of the Write
// table are ever written, so two words need a row of the register after the row's own.
bool WritableWords(const std::vector<LiveRow>& rows, std::size_t row, const WriteWords& words);

class LiveSession {
  public:
    // `host` and `port` as the user gave them (the map's own, or others), checked at connection.
    LiveSession(LiveMap map, std::string host, std::uint16_t port, Timeouts timeouts = {});

    // One poll: connects when a connection is due, sends `writes` in order, then reads the plan.
    // A failure that loses the connection ends the poll; the rows it did not reach take that
    // failure as their error. A read through unwanted registers that the device refuses with
    // Illegal Data Address is replaced, from now on, by one read per wanted register. A refused
    // write stays the row's error for this poll, also when the register is read back after it.
    // A 32-bit row's two words are taken only when both registers were read in the same poll;
    // otherwise the row keeps its last pair and shows the failure.
    void Poll(std::span<const RowWrite> writes = {});
    void Disconnect();
    // New value descriptions: the rows show them and the plan reads the registers they take,
    // from the next poll on.
    void SetValues(const project::ValueTable& values);
    // Two words are written with two function-6 requests (register A, then A+1) instead of one
    // function-16 request: for a device that refuses function 16, once the user has agreed.
    void SetSplitWrites(bool split) { splitWrites_ = split; }
    // The Write table's rows whose function-16 write the device refused with exception 1
    // (Illegal Function) in the last poll.
    const std::vector<std::size_t>& MultipleWritesRefused() const { return multipleRefused_; }

    const LiveMap& Map() const { return map_; }
    const std::vector<RowReading>& ReadRows() const { return read_; }
    const std::vector<RowReading>& WriteRows() const { return write_; }
    const SessionStatus& Status() const { return status_; }
    const std::vector<PlannedRead>& Plan() const { return plan_; }

  private:
    // Where each register's word goes among the rows of one table.
    struct TableIndex {
        std::map<std::uint16_t, std::vector<std::size_t>> own;     // rows by their register
        std::map<std::uint16_t, std::vector<std::size_t>> second;  // 32-bit rows by A+1
        // A 32-bit row's first word as read in this poll, until its second word comes.
        std::vector<std::optional<std::uint16_t>> pending;
    };
    static TableIndex IndexOf(const std::vector<LiveRow>& rows);
    void Replan();
    bool EnsureConnected(Clock::time_point now);
    ModbusError Send(const RowWrite& write);
    // Reads plan_[index] into its rows.
    ModbusError ReadPlanned(std::size_t index);
    // The word read from `reg` (or the error of its read) into the rows it serves.
    void Take(MapTable table, std::uint16_t reg, std::uint16_t word, const ModbusError& error,
              Clock::time_point at);
    std::vector<RowReading>& Rows(MapTable table) {
        return table == MapTable::Read ? read_ : write_;
    }
    TableIndex& Index(MapTable table) { return table == MapTable::Read ? readIndex_ : writeIndex_; }
    const std::vector<std::size_t>& RowsOf(MapTable table, std::uint16_t reg) const;
    void Record(RowReading& row, std::uint16_t value, std::optional<std::uint16_t> second,
                bool sent, Clock::time_point at);
    // Every row not yet served by this poll takes `error`.
    void FailRemaining(const ModbusError& error, std::size_t fromPlanIndex);
    template <typename Call>
    ModbusError Timed(Call call);

    LiveMap map_;
    ModbusClient client_;
    std::vector<PlannedRead> plan_;
    TableIndex readIndex_, writeIndex_;
    std::vector<RowReading> read_, write_;
    bool splitWrites_ = false;
    std::vector<std::size_t> multipleRefused_;
    SessionStatus status_;
    std::chrono::milliseconds retryWait_{kFirstRetry};
    std::chrono::microseconds pollTime_{0};
    int pollRequests_ = 0;
};

}  // namespace tessel::modbus
