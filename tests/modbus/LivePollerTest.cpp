// The polling worker: snapshots arrive from its thread, typed values are sent at once and on
// every poll, and stopping never waits for a device that does not answer.
#include "modbus/LivePoller.h"

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "tools/modbussim/TestServer.h"

namespace tessel::modbus {
namespace {

using namespace std::chrono_literals;
using modbussim::TestServer;

LiveMap OneRowEach() {
    LiveMap map;
    map.read = {{1, "10", "0", "1", "in", 10}};
    map.write = {{1, "20", "0", "1", "out", 20}};
    return map;
}

// Collects the worker's snapshots and lets the test wait for one that satisfies it.
class Snapshots {
  public:
    LivePoller::Sink Sink() {
        return [this](std::shared_ptr<const LiveSnapshot> snapshot) {
            std::lock_guard lock(mutex_);
            last_ = std::move(snapshot);
            arrived_.notify_all();
        };
    }
    template <typename Test>
    std::shared_ptr<const LiveSnapshot> WaitFor(Test test) {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, 10s, [&] { return last_ && test(*last_); });
        return last_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::shared_ptr<const LiveSnapshot> last_;
};

TEST(LivePoller, PollsAtItsIntervalAndSendsTypedValues) {
    TestServer server;
    server.SetHolding(10, 3);
    Snapshots snapshots;
    LivePoller poller(OneRowEach(), "127.0.0.1", server.Port(), {}, 20ms, snapshots.Sink());
    auto snapshot = snapshots.WaitFor([](const LiveSnapshot& s) { return s.poll >= 3; });
    EXPECT_EQ(snapshot->read[0].value, 3);
    EXPECT_TRUE(snapshot->status.connected);

    poller.WriteOnce(0, {1234});
    snapshot = snapshots.WaitFor([](const LiveSnapshot& s) { return s.write[0].value == 1234; });
    EXPECT_EQ(server.Holding(20), 1234);

    // Every poll sends the value again, also after the device changed it.
    poller.WriteEveryPoll(0, WriteWords{99});
    snapshots.WaitFor([](const LiveSnapshot& s) { return s.write[0].value == 99; });
    server.SetHolding(20, 0);
    snapshots.WaitFor([&](const LiveSnapshot&) { return server.Holding(20) == 99; });
    EXPECT_EQ(server.Holding(20), 99);
    poller.StopAndWait();
}

TEST(LivePoller, StoppingDoesNotWaitForADeviceThatDoesNotAnswer) {
    TestServer server;
    modbussim::Faults faults;
    faults.replyDelay = 60s;
    server.SetFaults(faults);
    Snapshots snapshots;
    auto poller = std::make_unique<LivePoller>(OneRowEach(), "127.0.0.1", server.Port(),
                                               Timeouts{1s, 30s}, 20ms, snapshots.Sink());
    // The first request is on its way and will wait 30 s for its answer.
    while (server.Requests().empty()) std::this_thread::sleep_for(1ms);
    const auto started = Clock::now();
    poller.reset();
    // A generous bound: the request's own time-out is 30 s.
    EXPECT_LT(Clock::now() - started, 5s);
}

}  // namespace
}  // namespace tessel::modbus
