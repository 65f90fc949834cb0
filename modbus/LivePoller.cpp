// The live view's polling worker: a LiveSession polled at an interval in a thread of its own,
// handing a snapshot of every poll to whoever shows it.
#include "modbus/LivePoller.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <utility>

namespace tessel::modbus {

// What the worker and its owner share; the worker keeps it alive after a Stop that did not wait.
struct LivePoller::Shared {
    std::mutex mutex;  // guards everything below but the sink
    std::condition_variable wake;
    bool stop = false;
    std::size_t writeRows = 0;
    std::vector<RowWrite> once;
    std::map<std::size_t, WriteWords> everyPoll;
    std::chrono::milliseconds interval{kDefaultPollInterval};
    std::optional<project::ValueTable> values;  // to be taken before the next poll
    std::optional<bool> splitWrites;            // likewise

    std::mutex sinkMutex;  // held while the sink runs, so Stop can take it away safely
    Sink sink;
};

namespace {

// Requests per second over a sliding window of the last polls.
class RequestRate {
  public:
    double Update(Clock::time_point now, std::uint64_t requests) {
        samples_.push_back({now, requests});
        while (samples_.size() > 2 && now - samples_[1].first >= kWindow) samples_.pop_front();
        const auto& [then, before] = samples_.front();
        const double seconds = std::chrono::duration<double>(now - then).count();
        return seconds > 0 ? static_cast<double>(requests - before) / seconds : 0;
    }

  private:
    static constexpr std::chrono::seconds kWindow{2};
    std::deque<std::pair<Clock::time_point, std::uint64_t>> samples_;
};

std::shared_ptr<LiveSnapshot> Snapshot(const LiveSession& session, std::uint64_t poll) {
    auto snapshot = std::make_shared<LiveSnapshot>();
    snapshot->poll = poll;
    snapshot->time = std::chrono::system_clock::now();
    snapshot->ended = Clock::now();
    snapshot->read = session.ReadRows();
    snapshot->write = session.WriteRows();
    snapshot->status = session.Status();
    snapshot->multipleWritesRefused = session.MultipleWritesRefused();
    return snapshot;
}

template <typename Shared>
void Deliver(Shared& shared, std::shared_ptr<const LiveSnapshot> snapshot) {
    std::lock_guard lock(shared.sinkMutex);
    if (shared.sink) shared.sink(std::move(snapshot));
}

}  // namespace

LivePoller::LivePoller(LiveMap map, std::string host, std::uint16_t port, Timeouts timeouts,
                       std::chrono::milliseconds interval, Sink sink)
    : shared_(std::make_shared<Shared>()) {
    shared_->writeRows = map.write.size();
    shared_->interval = interval;
    shared_->sink = std::move(sink);
    auto session = std::make_unique<LiveSession>(std::move(map), std::move(host), port, timeouts);
    worker_ = std::thread([shared = shared_, session = std::move(session)] {
        std::uint64_t poll = 0;
        RequestRate rate;
        auto next = Clock::now();
        while (true) {
            std::vector<RowWrite> writes;
            {
                std::unique_lock lock(shared->mutex);
                shared->wake.wait_until(lock, next,
                                        [&] { return shared->stop || !shared->once.empty(); });
                if (shared->stop) return;
                writes.swap(shared->once);
                for (const auto& [row, words] : shared->everyPoll) writes.push_back({row, words});
                next = Clock::now() + shared->interval;
                if (shared->values) session->SetValues(*std::exchange(shared->values, {}));
                if (shared->splitWrites)
                    session->SetSplitWrites(*std::exchange(shared->splitWrites, {}));
            }
            try {
                session->Poll(writes);
            } catch (const std::exception& e) {
                // Nothing a device sends leads here; should it happen, the view says so and
                // polling ends rather than the program.
                auto snapshot = Snapshot(*session, ++poll);
                snapshot->status.connected = false;
                snapshot->status.connectFailure = {Failure::Network, 0, e.what()};
                Deliver(*shared, std::move(snapshot));
                return;
            }
            auto snapshot = Snapshot(*session, ++poll);
            snapshot->requestsPerSecond = rate.Update(snapshot->ended, snapshot->status.requests);
            Deliver(*shared, std::move(snapshot));
        }
    });
}

LivePoller::~LivePoller() {
    Stop();
}

void LivePoller::WriteOnce(std::size_t row, WriteWords words) {
    {
        std::lock_guard lock(shared_->mutex);
        if (row >= shared_->writeRows) return;
        shared_->once.push_back({row, std::move(words)});
    }
    shared_->wake.notify_all();
}

void LivePoller::WriteEveryPoll(std::size_t row, std::optional<WriteWords> words) {
    std::lock_guard lock(shared_->mutex);
    if (row >= shared_->writeRows) return;
    if (words) {
        shared_->everyPoll[row] = std::move(*words);
    } else {
        shared_->everyPoll.erase(row);
    }
}

void LivePoller::SetValues(project::ValueTable values) {
    std::lock_guard lock(shared_->mutex);
    shared_->values = std::move(values);
}

void LivePoller::SetSplitWrites(bool split) {
    std::lock_guard lock(shared_->mutex);
    shared_->splitWrites = split;
}

void LivePoller::SetInterval(std::chrono::milliseconds interval) {
    std::lock_guard lock(shared_->mutex);
    shared_->interval = interval;
}

void LivePoller::Stop() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stop = true;
    }
    shared_->wake.notify_all();
    {
        std::lock_guard lock(shared_->sinkMutex);
        shared_->sink = nullptr;
    }
    worker_.detach();
}

void LivePoller::StopAndWait() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stop = true;
    }
    shared_->wake.notify_all();
    worker_.join();
    std::lock_guard lock(shared_->sinkMutex);
    shared_->sink = nullptr;
}

}  // namespace tessel::modbus
