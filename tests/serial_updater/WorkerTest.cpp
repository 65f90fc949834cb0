#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "serial_updater/BootProtocol.h"
#include "serial_updater/BootWorker.h"

using namespace updater;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// A clock that only moves when the worker sleeps, so retry bounds of tens of seconds are checked
// in microseconds.
class SimulatedClock final : public Pacer {
  public:
    Clock::time_point Now() override { return now_; }
    void SleepUntil(Clock::time_point when) override {
        if (when > now_) now_ = when;
    }
    Clock::duration Elapsed() const { return now_ - Clock::time_point{}; }

  private:
    Clock::time_point now_{};
};

enum class Answer { Good, Silent, Spoiled, Refused };

// A piece of a reply and when it arrives, counted from the moment its frame was written.
struct Piece {
    Pacer::Clock::duration At;
    std::string Text;
};
using Shape = std::function<std::vector<Piece>(const std::string& reply)>;

// The boot loader behind the line: answers each frame whole 25 ms after it was written, as a
// device at the line rate would, and records every frame. Which answer a frame gets, and in what
// pieces and when its characters arrive, is up to the test. Pieces still on their way survive a
// purge, as on a real line.
class ScriptedDevice final : public Line {
  public:
    ScriptedDevice(Pacer& clock, bool opens) : clock_(clock), opens_(opens) {}

    std::function<Answer(std::size_t frame_index)> script = [](std::size_t) {
        return Answer::Good;
    };
    Shape shape = [](const std::string& reply) { return std::vector<Piece>{{25ms, reply}}; };
    std::vector<std::string> frames;
    std::map<std::uint32_t, kBlockBytes> memory;
    // The line has gone (an adapter unplugged): nothing is sent, and no count is told.
    std::atomic<bool> gone{false};

    bool Open(const std::string&) override { return opens_; }
    bool RaiseDtr() override { return true; }
    void PurgeSend() override {}
    void PurgeReceive() override {
        Deliver();
        received_.clear();
    }
    bool Write(std::string_view frame) override {
        if (gone) return false;
        frames.emplace_back(frame);
        Answer answer = script(frames.size() - 1);
        if (answer == Answer::Silent) return true;
        std::string reply = answer == Answer::Refused ? std::string(">01ERR.\r\n") : ReplyTo(frame);
        if (answer == Answer::Spoiled) reply[reply.size() > 20 ? 20 : 5] ^= 1;
        for (auto& piece : shape(reply)) coming_.push_back({clock_.Now() + piece.At, piece.Text});
        return true;
    }
    int Waiting() override {
        if (gone) return -1;
        Deliver();
        return static_cast<int>(received_.size());
    }
    std::string Read(int count) override {
        Deliver();
        std::string taken = received_.substr(0, static_cast<std::size_t>(count));
        received_.erase(0, taken.size());
        return taken;
    }
    void WaitForInput(int known, Pacer::Clock::time_point until, int /*wanted*/) override {
        if (stopped_ || gone || Waiting() > known) return;
        auto next = until;
        for (const auto& piece : coming_) next = std::min(next, piece.When);
        clock_.SleepUntil(next);
    }
    void StopWaiting() override { stopped_ = true; }

  private:
    struct Timed {
        Pacer::Clock::time_point When;
        std::string Text;
    };
    void Deliver() {
        auto now = clock_.Now();
        std::stable_sort(coming_.begin(), coming_.end(),
                         [](const Timed& a, const Timed& b) { return a.When < b.When; });
        while (!coming_.empty() && coming_.front().When <= now) {
            received_ += coming_.front().Text;
            coming_.erase(coming_.begin());
        }
    }
    std::string ReplyTo(std::string_view frame) {
        auto address =
            static_cast<std::uint32_t>(std::stoul(std::string(frame.substr(2, 6)), 0, 16));
        if (frame.substr(8, 2) == "02") {
            kBlockBytes block{};
            for (std::size_t i = 0; i < kBlockSize; ++i) {
                block[i] = static_cast<std::uint8_t>(
                    std::stoul(std::string(frame.substr(14 + 2 * i, 2)), 0, 16));
            }
            memory[address] = block;
            return "#01O.K.\r\n";
        }
        kBlockBytes block{};
        if (auto found = memory.find(address); found != memory.end()) block = found->second;
        std::string text;
        char digits[3];
        for (auto b : block) std::snprintf(digits, sizeof digits, "%02X", b), text += digits;
        std::snprintf(digits, sizeof digits, "%02X", XorOf(block));
        return text + digits;
    }

    Pacer& clock_;
    bool opens_;
    std::atomic<bool> stopped_{false};
    std::string received_;
    std::vector<Timed> coming_;
};

class Worker : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("updater-worker-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    BootWorker& Start(bool opens = true) {
        auto line = std::make_unique<ScriptedDevice>(clock_, opens);
        device_ = line.get();
        worker_ = std::make_unique<BootWorker>("/dev/ttyTEST", std::move(line), clock_);
        return *worker_;
    }
    // Waits (in real time, briefly: the simulated clock makes every exchange instant) until the
    // worker is free again; the device and the clock may be looked at afterwards.
    void Finish() {
        for (int i = 0; i < 10000 && worker_->Request() != Idle; ++i)
            std::this_thread::sleep_for(1ms);
        ASSERT_EQ(worker_->Request(), Idle) << "the worker did not end its transfer";
    }
    std::string Image(std::size_t length) {
        std::string bytes(length, '\0');
        for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i % 251);
        auto path = (folder_ / "image.bin").string();
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(length));
        return path;
    }
    int Write(int region, const std::string& path) {
        std::uint64_t length = 0;
        return worker_->StartWrite(region, path, length);
    }
    std::vector<fs::path> Files() const {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path());
        return names;
    }

    fs::path folder_;
    SimulatedClock clock_;
    ScriptedDevice* device_ = nullptr;
    std::unique_ptr<BootWorker> worker_;
};

}  // namespace

TEST_F(Worker, ImageIsSentInWholeBlocksPaddedWithZeros) {
    BootWorker& worker = Start();
    std::uint64_t length = 0;
    ASSERT_EQ(worker.StartWrite(1, Image(300), length), kStartOk);
    EXPECT_EQ(length, 300u);
    Finish();
    EXPECT_FALSE(worker.LastTransferFailed());
    ASSERT_EQ(device_->frames.size(), 3u);
    EXPECT_EQ(device_->frames[0].substr(0, 14), "00024000020080");
    EXPECT_EQ(device_->frames[1].substr(0, 14), "00024080020080");
    EXPECT_EQ(device_->frames[2].substr(0, 14), "00024100020080");
    const kBlockBytes& last = device_->memory[0x24100];
    for (std::size_t i = 0; i < 44; ++i) EXPECT_EQ(last[i], (256 + i) % 251) << i;
    for (std::size_t i = 44; i < kBlockSize; ++i) EXPECT_EQ(last[i], 0) << i;
}

TEST_F(Worker, NumberOfWriteFramesFollowsImageLength) {
    const std::pair<std::size_t, std::size_t> cases[] = {
        {0, 0}, {1, 1}, {128, 1}, {256, 2}, {257, 3}};
    for (auto [length, frames] : cases) {
        Start();
        ASSERT_EQ(Write(0, Image(length)), kStartOk);
        Finish();
        EXPECT_FALSE(worker_->LastTransferFailed()) << length;
        EXPECT_EQ(device_->frames.size(), frames) << length;
        EXPECT_EQ(worker_->Address(), kFirmwareRegion.First + 128 * frames) << length;
    }
}

TEST_F(Worker, ImageLongerThanItsRegionIsRefusedAndNothingSent) {
    const struct {
        int region;
        std::size_t length;
        int result;
    } cases[] = {{0, 128 * 1024, kStartOk},
                 {0, 128 * 1024 + 1, kStartTooLong},
                 {1, 16 * 1024, kStartOk},
                 {1, 16 * 1024 + 1, kStartTooLong}};
    for (const auto& c : cases) {
        Start();
        EXPECT_EQ(Write(c.region, Image(c.length)), c.result) << c.region << " " << c.length;
        Finish();
        if (c.result == kStartTooLong) {
            EXPECT_TRUE(device_->frames.empty());
        }
    }
}

TEST_F(Worker, TransfersThatCannotStart) {
    BootWorker& worker = Start();
    EXPECT_EQ(Write(0, (folder_ / "missing.sim").string()), kStartFileError);
    EXPECT_EQ(Write(0, folder_.string()), kStartFileError);  // a folder is no image
    EXPECT_EQ(Write(2, Image(10)), kStartFileError);
    EXPECT_EQ(worker.StartRead(0, 10, (folder_ / "no-such-folder" / "x.b79").string()),
              kStartFileError);
    EXPECT_EQ(worker.Request(), Idle);
    EXPECT_TRUE(device_->frames.empty());
}

TEST_F(Worker, ReadBackAsksWholeBlocksAndFileAppearsComplete) {
    BootWorker& worker = Start();
    ASSERT_EQ(Write(0, Image(300)), kStartOk);
    Finish();
    auto read_back = (folder_ / "USB1.b79").string();
    ASSERT_EQ(worker.StartRead(0, 300, read_back), kStartOk);
    Finish();
    EXPECT_FALSE(worker.LastTransferFailed());
    ASSERT_EQ(device_->frames.size(), 6u);
    EXPECT_EQ(device_->frames[3], "00004000030080\r");
    EXPECT_EQ(device_->frames[5], "00004100030080\r");
    ASSERT_EQ(fs::file_size(read_back), 384u);
    std::ifstream in(read_back, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t i = 0; i < 300; ++i) ASSERT_EQ(static_cast<unsigned char>(bytes[i]), i % 251);
    EXPECT_EQ(Files().size(), 2u);  // the image and the read-back, no part file
}

// A block whose replies are spoiled is tried again: a first try and eight retries, no more.
TEST_F(Worker, SpoiledRepliesAreRetriedEightTimesPerBlock) {
    for (bool reading : {false, true}) {
        for (std::size_t spoiled : {8u, 9u}) {
            BootWorker& worker = Start();
            device_->script = [&, spoiled](std::size_t i) {
                // The second block's first tries (frames 1 .. spoiled) get spoiled answers.
                std::size_t offset = reading ? 3 : 0;
                return i >= offset + 1 && i <= offset + spoiled ? Answer::Spoiled : Answer::Good;
            };
            if (reading) {
                ASSERT_EQ(Write(0, Image(384)), kStartOk);
                Finish();
            }
            auto read_back = (folder_ / "USB.b79").string();
            fs::remove(read_back);
            int started = reading ? worker.StartRead(0, 384, read_back) : Write(0, Image(384));
            ASSERT_EQ(started, kStartOk);
            Finish();
            bool lost = spoiled > static_cast<std::size_t>(kMaxBlockRetries);
            EXPECT_EQ(worker.LastTransferFailed(), lost) << reading << spoiled;
            // Three blocks: the first, the spoiled tries of the second (and its good one), the
            // third.
            EXPECT_EQ(device_->frames.size() - (reading ? 3 : 0), lost ? 1 + spoiled : 3 + spoiled)
                << reading << spoiled;
            EXPECT_EQ(fs::exists(read_back), reading && !lost);
            EXPECT_FALSE(fs::exists(read_back + ".part"));
        }
    }
}

TEST_F(Worker, SilentDeviceEndsTheTransferWithinTheBound) {
    const struct {
        bool reading;
        Pacer::Clock::duration at_least, at_most;
    } cases[] = {{false, 30s, 40s}, {true, 4s, 6s}};
    for (const auto& c : cases) {
        BootWorker& worker = Start();
        ASSERT_EQ(Write(0, Image(1024)), kStartOk);
        Finish();
        device_->script = [](std::size_t i) { return i >= 10 ? Answer::Silent : Answer::Good; };
        auto start = clock_.Elapsed();
        auto read_back = (folder_ / "USB.b79").string();
        ASSERT_EQ(c.reading ? worker.StartRead(0, 1024, read_back) : Write(0, Image(1024)),
                  kStartOk);
        Finish();
        EXPECT_TRUE(worker.LastTransferFailed());
        auto took = clock_.Elapsed() - start;
        EXPECT_GE(took, c.at_least) << c.reading;
        EXPECT_LE(took, c.at_most) << c.reading;
        EXPECT_EQ(Files().size(), 1u) << "only the image is left";
    }
}

// A transfer that was given up says at which block, after how many tries, and how they went: no
// answer, "ERR." from the device, replies that did not fit, or a line that went away (given up at
// once, since asking again cannot bring it back). While the block is tried again, it says so.
TEST_F(Worker, GivenUpTransferTellsWhereAndHow) {
    const struct {
        const char* name;
        Answer answer;
        bool gone;
        int tries, refusals, spoiled;
    } cases[] = {
        {"no answer", Answer::Silent, false, 3, 0, 0},  // the block's 30 s over 11 s waits
        {"refused", Answer::Refused, false, 9, 9, 0},
        {"spoiled", Answer::Spoiled, false, 9, 0, 9},
        {"line gone", Answer::Good, true, 1, 0, 0},
    };
    for (bool reading : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (reading ? ", reading" : ", writing"));
            BootWorker& worker = Start();
            ASSERT_EQ(Write(0, Image(640)), kStartOk);
            Finish();
            // Blocks 0 and 1 go, then the third fails for good.
            const std::size_t first = device_->frames.size() + 2;
            device_->script = [&](std::size_t i) { return i >= first ? c.answer : Answer::Good; };
            if (c.gone) {
                device_->script = [&](std::size_t i) {
                    if (i >= first) device_->gone = true;  // as the third block leaves
                    return Answer::Good;
                };
            }
            auto read_back = (folder_ / "USB.b79").string();
            ASSERT_EQ(reading ? worker.StartRead(0, 640, read_back) : Write(0, Image(640)),
                      kStartOk);
            Finish();
            const TransferEnd end = worker.LastTransfer();
            EXPECT_TRUE(end.failed);
            EXPECT_EQ(end.lineGone, c.gone);
            EXPECT_FALSE(end.fileFailed);
            EXPECT_EQ(end.address, kFirmwareRegion.First + 2 * kBlockSize);
            // A read's try waits half a second, so a silent block has all its tries.
            EXPECT_EQ(end.tries, c.answer == Answer::Silent && reading ? 9 : c.tries);
            EXPECT_EQ(end.refusals, c.refusals);
            EXPECT_EQ(end.spoiled, c.spoiled);
        }
    }
    // A transfer that ends whole leaves nothing to tell, also after tries that failed.
    BootWorker& worker = Start();
    device_->script = [](std::size_t i) { return i == 1 ? Answer::Refused : Answer::Good; };
    ASSERT_EQ(Write(0, Image(300)), kStartOk);
    Finish();
    EXPECT_EQ(worker.LastTransfer(), TransferEnd{});
    EXPECT_EQ(worker.Retrying().failedTries, 0);
}

// While a block is tried again, how many of its tries failed and how the last one went can be
// read; a block done starts the count again.
TEST_F(Worker, RetriesOfTheBlockUnderWayCanBeFollowed) {
    BootWorker& worker = Start();
    std::vector<RetryState> seen(6);
    device_->script = [&](std::size_t i) {
        if (i < seen.size()) seen[i] = worker.Retrying();
        return i == 1 || i == 2 ? Answer::Refused : i == 3 ? Answer::Spoiled : Answer::Good;
    };
    ASSERT_EQ(Write(0, Image(300)), kStartOk);
    Finish();
    EXPECT_FALSE(worker.LastTransferFailed());
    // Frames: block 0, block 1 (refused), again (refused), again (spoiled), again (good), block 2.
    EXPECT_EQ(seen[1].failedTries, 0);
    EXPECT_EQ(seen[2].failedTries, 1);
    EXPECT_EQ(seen[2].lastFault, TryFault::Refused);
    EXPECT_EQ(seen[3].failedTries, 2);
    EXPECT_EQ(seen[4].failedTries, 3);
    EXPECT_EQ(seen[4].lastFault, TryFault::Spoiled);
    EXPECT_EQ(seen[5].failedTries, 0);
    EXPECT_EQ(seen[5].lastFault, TryFault::None);
}

// The protection word comes from a good reply only. A spoiled reply is asked for again, as a block
// of a read is, so that noise on the line costs a try and not the update; the word is 0 and the
// read failed when no good reply came.
TEST_F(Worker, ProtectionWordIsTakenFromAGoodReplyOnly) {
    BootWorker& worker = Start();
    EXPECT_EQ(worker.ProtectionWord(), -1);
    device_->memory[kProtectionAddress] = kBlockBytes{0x48, 0x10, 0xA5, 0xC3};
    ASSERT_EQ(worker.StartReadProtection(), kStartOk);
    Finish();
    EXPECT_EQ(worker.ProtectionWord(), 0x4810A5C3);
    EXPECT_FALSE(worker.LastTransferFailed());
    EXPECT_EQ(device_->frames, std::vector<std::string>{"0003F000030080\r"});

    device_->memory[kProtectionAddress] = kBlockBytes{0x12, 0x34, 0x56, 0x78};
    device_->script = [](std::size_t i) { return i == 1 ? Answer::Spoiled : Answer::Good; };
    ASSERT_EQ(worker.StartReadProtection(), kStartOk);
    Finish();
    EXPECT_EQ(worker.ProtectionWord(), 0x12345678);
    EXPECT_FALSE(worker.LastTransferFailed());
    EXPECT_EQ(device_->frames.size(), 3u) << "the spoiled reply was asked for again";

    device_->script = [](std::size_t) { return Answer::Spoiled; };
    ASSERT_EQ(worker.StartReadProtection(), kStartOk);
    Finish();
    EXPECT_EQ(worker.ProtectionWord(), 0) << "no word from a spoiled reply";
    EXPECT_TRUE(worker.LastTransferFailed());
    EXPECT_EQ(device_->frames.size(), 3u + 1 + kMaxBlockRetries);
}

// A data reply spoiled on its way, in the ways a noisy line or a faulty device spoils one, costs
// its block one more try at most and is never taken: each block's first reply comes spoiled.
TEST_F(Worker, SpoiledDataRepliesCostTheirBlockOneMoreTryAndAreNeverTaken) {
    // The reply's check made to fit its first `bytes` bytes, as a hostile device would.
    auto fitting = [](const std::string& digits, std::size_t bytes) {
        std::uint8_t check = 0;
        for (std::size_t i = 0; i < bytes; ++i)
            check ^= static_cast<std::uint8_t>(std::stoi(digits.substr(2 * i, 2), nullptr, 16));
        char text[3];
        std::snprintf(text, sizeof text, "%02X", check);
        return std::string(text);
    };
    const struct {
        const char* name;
        std::function<std::string(const std::string&)> spoil;
    } cases[] = {
        {"two digits turned into noise",
         [&](const std::string& r) { return r.substr(0, 254) + "\r\n" + fitting(r, 127); }},
        {"lower case",
         [](std::string r) {
             for (char& c : r) c = static_cast<char>(std::tolower(c));
             return r;
         }},
        {"short block", [&](const std::string& r) { return r.substr(0, 200) + fitting(r, 100); }},
        {"digit added", [](const std::string& r) { return "0" + r; }},
        {"noise between the digits, which spoils nothing",
         [](const std::string& r) { return r.substr(0, 100) + "\r\n" + r.substr(100); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BootWorker& worker = Start();
        ASSERT_EQ(Write(0, Image(300)), kStartOk);
        Finish();
        std::set<std::string> asked;
        device_->shape = [&, device = device_](const std::string& r) {
            const bool first_try = asked.insert(device->frames.back()).second;
            return std::vector<Piece>{{25ms, r.size() >= 258 && first_try ? c.spoil(r) : r}};
        };
        auto read_back = (folder_ / "USB.b79").string();
        ASSERT_EQ(worker.StartRead(0, 300, read_back), kStartOk);
        Finish();
        EXPECT_FALSE(worker.LastTransferFailed());
        EXPECT_GE(device_->frames.size(), 3u + 3);
        EXPECT_LE(device_->frames.size(), 3u + 6);
        std::ifstream in(read_back, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(bytes.size(), 384u);
        for (std::size_t i = 0; i < 300; ++i)
            ASSERT_EQ(static_cast<unsigned char>(bytes[i]), i % 251) << i;
    }
}

TEST_F(Worker, SilentDeviceReadsProtectionZeroAfterHalfASecond) {
    BootWorker& worker = Start();
    device_->script = [](std::size_t) { return Answer::Silent; };
    ASSERT_EQ(worker.StartReadProtection(), kStartOk);
    Finish();
    EXPECT_EQ(worker.ProtectionWord(), 0);
    EXPECT_TRUE(worker.LastTransferFailed()) << "no answer";
    EXPECT_GE(clock_.Elapsed(), 490ms);
    EXPECT_LE(clock_.Elapsed(), 600ms);
}

TEST_F(Worker, PortThatDidNotOpenSendsNothing) {
    BootWorker& worker = Start(false);
    ASSERT_EQ(worker.StartReadProtection(), kStartOk);
    Finish();
    EXPECT_EQ(worker.PortOk(), 0);
    EXPECT_EQ(worker.ProtectionWord(), 0);
    ASSERT_EQ(Write(0, Image(256)), kStartOk);
    Finish();
    EXPECT_TRUE(worker.LastTransferFailed());
    EXPECT_TRUE(device_->frames.empty());
    EXPECT_LT(clock_.Elapsed(), 1s);
}

// A data reply is taken the moment it is whole; an acknowledgement after 0.5 ms of quiet. Nothing
// waits for a clock tick: four blocks each way take exactly their replies' time.
TEST_F(Worker, RepliesAreTakenTheMomentTheyAreComplete) {
    BootWorker& worker = Start();
    ASSERT_EQ(Write(0, Image(4 * 128)), kStartOk);
    Finish();
    EXPECT_EQ(clock_.Elapsed(), 4 * (25ms + kAckQuietGap));
    auto before = clock_.Elapsed();
    ASSERT_EQ(worker.StartRead(0, 4 * 128, (folder_ / "USB.b79").string()), kStartOk);
    Finish();
    EXPECT_EQ(clock_.Elapsed() - before, 4 * 25ms);
    EXPECT_EQ(device_->frames.size(), 8u);
}

// Replies of a slow device, and replies that a USB adapter hands over in pieces, are read whole:
// every block succeeds at its first try.
TEST_F(Worker, LateAndSplitRepliesSucceedAtTheFirstTry) {
    const struct {
        const char* name;
        Shape shape;
    } cases[] = {
        {"200 ms late",
         [](const std::string& r) {
             return std::vector<Piece>{{200ms, r}};
         }},
        {"three pieces 20 ms apart (the verdict split)",
         [](const std::string& r) {
             std::size_t third = r.size() / 3;
             return std::vector<Piece>{{25ms, r.substr(0, third)},
                                       {45ms, r.substr(third, third)},
                                       {65ms, r.substr(2 * third)}};
         }},
        {"first character alone, the rest 90 ms later",
         [](const std::string& r) {
             return std::vector<Piece>{{25ms, r.substr(0, 1)}, {115ms, r.substr(1)}};
         }},
    };
    for (const auto& c : cases) {
        BootWorker& worker = Start();
        device_->shape = c.shape;
        ASSERT_EQ(Write(0, Image(300)), kStartOk);
        Finish();
        auto read_back = (folder_ / "USB.b79").string();
        ASSERT_EQ(worker.StartRead(0, 300, read_back), kStartOk);
        Finish();
        EXPECT_FALSE(worker.LastTransferFailed()) << c.name;
        EXPECT_EQ(device_->frames.size(), 6u) << c.name;
        std::ifstream in(read_back, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(bytes.size(), 384u) << c.name;
        for (std::size_t i = 0; i < 300; ++i)
            ASSERT_EQ(static_cast<unsigned char>(bytes[i]), i % 251);
    }
}

// Acknowledgements whose last characters come 8 ms after the rest: they land in front of the next
// acknowledgement, which fails. Once is taken as a hiccup of the line (the acknowledgements stay
// quick); the second time within a few blocks as the device's habit, and the worker then waits
// long enough for such tails, so that every later block succeeds at its first try.
TEST_F(Worker, LateTailsOfAcknowledgements) {
    const struct {
        const char* name;
        bool every_ack;  // else only the fourth frame's
        std::size_t frames;
    } cases[] = {{"every acknowledgement", true, 10}, {"one acknowledgement", false, 9}};
    for (const auto& c : cases) {
        BootWorker& worker = Start();
        device_->shape = [&, device = device_](const std::string& r) {
            bool tail = r.size() < 20 && (c.every_ack || device->frames.size() == 4);
            if (!tail) return std::vector<Piece>{{25ms, r}};
            return std::vector<Piece>{{25ms, r.substr(0, 7)}, {33ms, r.substr(7) + ">"}};
        };
        ASSERT_EQ(Write(0, Image(8 * 128)), kStartOk);
        Finish();
        EXPECT_FALSE(worker.LastTransferFailed()) << c.name;
        EXPECT_EQ(device_->frames.size(), c.frames) << c.name;
        for (std::uint32_t block = 0; block < 8; ++block) {
            EXPECT_EQ(device_->memory[0x4000 + 128 * block][0], (128 * block) % 251) << block;
        }
        if (!c.every_ack) {  // after a hiccup acknowledgements are still taken 0.5 ms after quiet
            auto before = clock_.Elapsed();
            ASSERT_EQ(Write(1, Image(4 * 128)), kStartOk);
            Finish();
            EXPECT_EQ(clock_.Elapsed() - before, 4 * (25ms + kAckQuietGap));
        }
    }
}
