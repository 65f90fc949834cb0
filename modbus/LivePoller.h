// The live view's polling worker: a LiveSession polled at an interval in a thread of its own,
// handing a snapshot of every poll to whoever shows it.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "modbus/LiveSession.h"

namespace tessel::modbus {

inline constexpr std::chrono::milliseconds kDefaultPollInterval{250};

// Everything a poll found, for the thread that shows it.
struct LiveSnapshot {
    std::uint64_t poll = 0;                      // 1 for the first poll
    std::chrono::system_clock::time_point time;  // when the poll ended
    Clock::time_point ended;
    std::vector<RowReading> read, write;
    SessionStatus status;
    double requestsPerSecond = 0;  // over the last two seconds of polling
    // Rows of the Write table whose function-16 write the device refused with exception 1 in
    // this poll (LiveSession::MultipleWritesRefused).
    std::vector<std::size_t> multipleWritesRefused;
};

class LivePoller {
  public:
    // Called in the worker thread after each poll.
    using Sink = std::function<void(std::shared_ptr<const LiveSnapshot>)>;

    // Starts polling at once: a poll every `interval` (or, when a poll takes longer, right after
    // it).
    LivePoller(LiveMap map, std::string host, std::uint16_t port, Timeouts timeouts,
               std::chrono::milliseconds interval, Sink sink);
    // Stop(): never waits for the worker.
    ~LivePoller();
    LivePoller(const LivePoller&) = delete;
    LivePoller& operator=(const LivePoller&) = delete;

    // The Write table's row gets `words` (function 6 for one, 16 for two) at the next poll, which
    // starts at once.
    void WriteOnce(std::size_t row, WriteWords words);
    // The row gets `words` at every poll from the next on; no value: no longer.
    void WriteEveryPoll(std::size_t row, std::optional<WriteWords> words);
    void SetInterval(std::chrono::milliseconds interval);
    // New value descriptions, from the next poll on (LiveSession::SetValues).
    void SetValues(project::ValueTable values);
    // Two words go as two function-6 writes from the next poll on (LiveSession::SetSplitWrites).
    void SetSplitWrites(bool split);

    // Ends polling and returns at once, also while a request waits for its time-out: the worker
    // finishes that request on its own and then ends. The sink is not called after this returns.
    void Stop();
    // Ends polling and waits until the worker has ended (at most one time-out).
    void StopAndWait();

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};

}  // namespace tessel::modbus
