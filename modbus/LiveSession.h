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

namespace tessel::modbus {

using Clock = std::chrono::steady_clock;

// Waits between failed connection attempts: the first after kFirstRetry, each further one twice
// as long, up to kLongestRetry. A connection lost in a poll is tried again at the next poll.
inline constexpr std::chrono::milliseconds kFirstRetry{500};
inline constexpr std::chrono::milliseconds kLongestRetry{8000};

// What the live view knows of one map row.
struct RowReading {
    std::optional<std::uint16_t> value;  // the last value read (for a row only written: sent)
    Clock::time_point valueAt{};         // when that value was read or sent
    Clock::time_point changedAt{};       // when it last changed (the first value is no change)
    ModbusError error;                   // of the row's last request; none when it worked
    bool sent = false;                   // the value is what was sent, not read back
    bool operator==(const RowReading&) const = default;
};

struct SessionStatus {
    bool connected = false;
    std::string endpoint;             // "host:port" as given
    ModbusError connectFailure;       // why the last poll had no connection; none when it had one
    Clock::time_point nextAttempt{};  // without a connection: when the next attempt is due
    std::uint64_t requests = 0;       // requests sent, in all
    std::uint64_t failures = 0;       // failed requests and connection attempts, in all
    std::chrono::microseconds roundTrip{0};  // mean time of the last poll's requests
};

// A value for a row of the Write table, sent with function 6.
struct RowWrite {
    std::size_t row = 0;
    std::uint16_t value = 0;
};

class LiveSession {
  public:
    // `host` and `port` as the user gave them (the map's own, or others), checked at connection.
    LiveSession(LiveMap map, std::string host, std::uint16_t port, Timeouts timeouts = {});

    // One poll: connects when a connection is due, sends `writes` in order, then reads the plan.
    // A failure that loses the connection ends the poll; the rows it did not reach take that
    // failure as their error. A read through unwanted registers that the device refuses with
    // Illegal Data Address is replaced, from now on, by one read per wanted register. A refused
    // write stays the row's error for this poll, also when the register is read back after it.
    void Poll(std::span<const RowWrite> writes = {});
    void Disconnect();

    const LiveMap& Map() const { return map_; }
    const std::vector<RowReading>& ReadRows() const { return read_; }
    const std::vector<RowReading>& WriteRows() const { return write_; }
    const SessionStatus& Status() const { return status_; }
    const std::vector<PlannedRead>& Plan() const { return plan_; }

  private:
    bool EnsureConnected(Clock::time_point now);
    ModbusError Send(const RowWrite& write);
    // Reads plan_[index] into its rows.
    ModbusError ReadPlanned(std::size_t index);
    std::vector<RowReading>& Rows(MapTable table) {
        return table == MapTable::Read ? read_ : write_;
    }
    const std::vector<std::size_t>& RowsOf(MapTable table, std::uint16_t reg) const;
    void Record(RowReading& row, std::uint16_t value, bool sent, Clock::time_point at);
    // Every row not yet served by this poll takes `error`.
    void FailRemaining(const ModbusError& error, std::size_t fromPlanIndex);
    template <typename Call>
    ModbusError Timed(Call call);

    LiveMap map_;
    ModbusClient client_;
    std::vector<PlannedRead> plan_;
    std::map<std::uint16_t, std::vector<std::size_t>> readRows_, writeRows_;
    std::vector<RowReading> read_, write_;
    SessionStatus status_;
    std::chrono::milliseconds retryWait_{kFirstRetry};
    std::chrono::microseconds pollTime_{0};
    int pollRequests_ = 0;
};

}  // namespace tessel::modbus
