// The recording of polls: the part file holds every poll as it comes, Finish renames it whole, a
// part file in the way is never written over, and the owner going away does not stop the file.
#include "modbus/PollRecorder.h"

#include <chrono>
#include <future>

#include <gtest/gtest.h>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

namespace tessel::modbus {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tessel::testing::ReadFile;
using tessel::testing::TempDir;

// The end of a recording, handed over from the recorder's thread.
struct Ended {
    std::promise<RecordingEnd> promise;
    std::future<RecordingEnd> future = promise.get_future();
    PollRecorder::Done Done() {
        return [this](const RecordingEnd& end) { promise.set_value(end); };
    }
    std::optional<RecordingEnd> Wait() {
        if (future.wait_for(10s) != std::future_status::ready) return std::nullopt;
        return future.get();
    }
};

// Waits until `file` holds `text` (at most 10 s); whether it did.
bool Holds(const fs::path& file, const std::string& text) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < until) {
        std::error_code ec;
        if (fs::exists(file, ec) && ReadFile(file) == text) return true;
        std::this_thread::yield();
    }
    return false;
}

TEST(PollRecorder, ThePartFileHoldsEveryPollAsItComesAndFinishRenamesItWhole) {
    TempDir dir;
    const fs::path file = dir / "log.csv";
    Ended ended;
    PollRecorder recorder(file, "time,table", ended.Done());
    EXPECT_EQ(PollRecorder::PartOf(file), dir / "log.csv.part");
    recorder.Append("t1,read\nt1,write\n");
    recorder.Append("t2,read\nt2,write\n");
    // Were the program to end now, the part file would hold both polls whole.
    ASSERT_TRUE(Holds(dir / "log.csv.part", "time,table\nt1,read\nt1,write\nt2,read\nt2,write\n"));
    EXPECT_FALSE(fs::exists(file));
    recorder.Finish();
    recorder.Append("t3,read\n");  // after the end: not recorded
    const auto end = ended.Wait();
    ASSERT_TRUE(end);
    EXPECT_TRUE(end->complete) << end->error;
    EXPECT_EQ(end->polls, 2u);
    EXPECT_EQ(ReadFile(file), "time,table\nt1,read\nt1,write\nt2,read\nt2,write\n");
    EXPECT_FALSE(fs::exists(dir / "log.csv.part"));
    EXPECT_EQ(recorder.Polls(), 2u);
}

TEST(PollRecorder, APartFileInTheWayIsNeverWrittenOver) {
    TempDir dir;
    const fs::path part =
        dir.Write("log.csv.part", "time\nleft from a recording that did not end\n");
    try {
        PollRecorder recorder(dir / "log.csv", "time", [](const RecordingEnd&) {});
        ADD_FAILURE() << "the part file was taken";
    } catch (const platform::FileError& e) {
        EXPECT_NE(std::string(e.what()).find(platform::PathToUtf8(part)), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(ReadFile(part), "time\nleft from a recording that did not end\n");
    EXPECT_FALSE(fs::exists(dir / "log.csv"));
}

// A file that cannot take the recording's place (a folder of that name) leaves the polls in the
// part file and says where they are.
TEST(PollRecorder, ARecordingThatCannotTakeItsNameStaysInThePartFile) {
    TempDir dir;
    fs::create_directories(dir / "log.csv" / "inside");
    Ended ended;
    PollRecorder recorder(dir / "log.csv", "time", ended.Done());
    recorder.Append("t1\n");
    recorder.Finish();
    const auto end = ended.Wait();
    ASSERT_TRUE(end);
    EXPECT_FALSE(end->complete);
    EXPECT_EQ(end->part, dir / "log.csv.part");
    EXPECT_NE(end->error.find(platform::ShownPath(dir / "log.csv")), std::string::npos)
        << end->error;
    EXPECT_EQ(ReadFile(dir / "log.csv.part"), "time\nt1\n");
}

TEST(PollRecorder, TheRecordingEndsWholeAfterItsOwnerHasGone) {
    TempDir dir;
    {
        PollRecorder recorder(dir / "log.csv", "time", [](const RecordingEnd&) {});
        recorder.Append("t1\n");
    }
    ASSERT_TRUE(Holds(dir / "log.csv", "time\nt1\n"));
    EXPECT_FALSE(fs::exists(dir / "log.csv.part"));
}

#ifndef _WIN32
TEST(PollRecorder, AReplacedFileKeepsItsPermissions) {
    TempDir dir;
    const fs::path file = dir.Write("log.csv", "old");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    Ended ended;
    PollRecorder recorder(file, "time", ended.Done());
    recorder.Finish();
    ASSERT_TRUE(ended.Wait());
    EXPECT_EQ(ReadFile(file), "time\n");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}
#endif

}  // namespace
}  // namespace tessel::modbus
