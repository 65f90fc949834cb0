// Read-back files: a name of their own per moment and process, created only under a name that
// nothing holds, beside the image or else in a private temporary folder, and compared through
// the handle they were written with.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <filesystem>
#include <optional>

#include "platform/PrivateFile.h"
#include "serial_updater/OutcomeText.h"
#include "serial_updater/ReadBack.h"
#include "serial_updater/UpdateSequence.h"
#include "serial_updater/support/DeviceStandIn.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

using namespace updater;
using tessel::testing::ReadFile;
using tessel::testing::ScopedEnvironment;
using tessel::testing::TempDir;
namespace fs = std::filesystem;

namespace {

const LocalTime kMay{2014, 5, 7, 9, 5, 3, 42};

// A file-size limit for this process while it lives, as a quota or a full disk would refuse
// writes beyond it; the signal such a write raises is ignored, so the write fails with EFBIG.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    void (*old_signal_)(int) = SIG_DFL;
};

unsigned Mode(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

std::string FirstName(const char* prefix = kFirmwareReadBackPrefix) {
    return ReadBackFileName(prefix, kMay, tessel::platform::ProcessId(), 0);
}

bool Fill(ReadBackFile& file, const std::string& bytes) {
    return file.Append(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

TEST(ReadBackNames, EveryPieceOfTheStampHasItsWidthAndTheProcessFollows) {
    EXPECT_EQ(TimeStamp(kMay), "20140507090503042");
    EXPECT_EQ(TimeStamp({2025, 12, 31, 23, 59, 59, 999}), "20251231235959999");
    // Unpadded, 11 January 01:02:03.4 and 1 November 1:02:03.4 gave the same stamp.
    EXPECT_NE(TimeStamp({2014, 1, 11, 1, 2, 3, 4}), TimeStamp({2014, 11, 1, 1, 2, 3, 4}));
    EXPECT_EQ(ReadBackFileName("USB", kMay, 4711, 0), "USB20140507090503042_4711.b79");
    EXPECT_EQ(ReadBackFileName("ParGen_", kMay, 4711, 2), "ParGen_20140507090503042_4711_2.b79");
}

// Whatever holds the first name (another run's file, a link planted at it, a folder), it is left
// as it was and the read-back takes the next name, readable by its owner alone.
TEST(ReadBackFile, TakesANameNothingHoldsAndFollowsNoLink) {
    const struct {
        const char* name;
        std::function<void(const TempDir&, const fs::path& first)> plant;
    } cases[] = {
        {"free", [](const TempDir&, const fs::path&) {}},
        {"another run's file",
         [](const TempDir&, const fs::path& first) { tessel::testing::WriteFile(first, "other"); }},
        {"link to a victim",
         [](const TempDir& dir, const fs::path& first) {
             tessel::testing::WriteFile(dir / "victim", "victim");
             fs::create_symlink(dir / "victim", first);
         }},
        {"link to nowhere",
         [](const TempDir& dir, const fs::path& first) {
             fs::create_symlink(dir / "created-through-link", first);
         }},
        {"folder", [](const TempDir&, const fs::path& first) { fs::create_directory(first); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path first = dir / FirstName();
        c.plant(dir, first);
        const auto planted = fs::symlink_status(first).type();
        {
            ReadBackFile file;
            ASSERT_TRUE(file.Create(dir.path(), kFirmwareReadBackPrefix, kMay)) << file.Error();
            EXPECT_FALSE(file.InTemporaryFolder());
            EXPECT_EQ(file.Path().parent_path(), dir.path());
            EXPECT_EQ(file.Path() == first, planted == fs::file_type::not_found);
            EXPECT_EQ(Mode(file.Path()), 0600u);
            ASSERT_TRUE(Fill(file, "read back"));
            EXPECT_EQ(ReadFile(file.Path()), "read back");
        }
        EXPECT_EQ(fs::symlink_status(first).type(), planted) << "the planted name is untouched";
        if (planted == fs::file_type::regular) {
            EXPECT_EQ(ReadFile(first), "other");
        }
        if (fs::exists(dir / "victim")) {
            EXPECT_EQ(ReadFile(dir / "victim"), "victim");
        }
        EXPECT_FALSE(fs::exists(dir / "created-through-link"));
        std::size_t left = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++left;
        EXPECT_EQ(left, planted == fs::file_type::not_found         ? 0u
                        : c.name == std::string("link to a victim") ? 2u
                                                                    : 1u)
            << "the read-back is removed when it goes";
    }
}

// A folder that refuses the file (here one that does not exist; a read-only one alike): the
// read-back goes into a new folder below TMPDIR that only this user may open, and both go with it.
TEST(ReadBackFile, RefusingFolderSendsItToAPrivateTemporaryFolder) {
    TempDir dir;
    ScopedEnvironment tmpdir("TMPDIR", dir.path().string());
    fs::path made_folder;
    {
        ReadBackFile file;
        ASSERT_TRUE(file.Create(dir / "no-such-folder", kProjectReadBackPrefix, kMay))
            << file.Error();
        EXPECT_TRUE(file.InTemporaryFolder());
        made_folder = file.Path().parent_path();
        EXPECT_EQ(made_folder.parent_path(), dir.path());
        EXPECT_EQ(Mode(made_folder), 0700u);
        EXPECT_EQ(file.Path().filename(), FirstName(kProjectReadBackPrefix));
        EXPECT_EQ(Mode(file.Path()), 0600u);
    }
    EXPECT_FALSE(fs::exists(made_folder));

    ScopedEnvironment no_tmpdir("TMPDIR", (dir / "no-tmp").string());
    ReadBackFile file;
    EXPECT_FALSE(file.Create(dir / "no-such-folder", kProjectReadBackPrefix, kMay));
    EXPECT_NE(file.Error().find("no-such-folder\": No such file or directory"), std::string::npos)
        << file.Error();
    EXPECT_NE(file.Error().find("; the temporary folder "), std::string::npos) << file.Error();
}

// The comparison reads what the device sent through the file's own handle: another file put in
// its place meanwhile changes nothing.
TEST(ReadBackFile, HoldsTheImageOverItsLengthReadThroughItsOwnHandle) {
    TempDir dir;
    std::string image(5000, '\0');
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7);
    auto changed = [&](std::size_t at) {
        std::string copy = image + std::string(120, '\xFF');
        copy[at] ^= 1;
        return copy;
    };
    const struct {
        const char* name;
        std::optional<std::string> image_bytes;
        std::string read_back;
        bool same;
    } cases[] = {
        {"whole blocks read back", image, image + std::string(120, '\xFF'), true},
        {"exactly as long", image, image, true},
        {"differs in the first byte", image, changed(0), false},
        {"differs at a chunk's last byte", image, changed(4095), false},
        {"differs at a chunk's first byte", image, changed(4096), false},
        {"differs in the image's last byte", image, changed(4999), false},
        {"difference only after the image", image, image + "x", true},
        {"read-back ends early", image, image.substr(0, 4999), false},
        {"empty read-back", image, std::string(), false},
        {"no image", std::nullopt, image, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path image_path = dir / "image.sim";
        fs::remove(image_path);
        if (c.image_bytes) tessel::testing::WriteFile(image_path, *c.image_bytes);
        ReadBackFile file;
        ASSERT_TRUE(file.Create(dir.path(), kFirmwareReadBackPrefix, kMay));
        ASSERT_TRUE(Fill(file, c.read_back));
        const fs::path swapped = dir / "swapped";
        tessel::testing::WriteFile(swapped, c.image_bytes.value_or(""));
        fs::rename(swapped, file.Path());
        EXPECT_EQ(file.Holds(image_path), c.same);
    }
}

// The room the read-back needs is taken when its file is made, so that a disk without it says so
// before anything is sent; the zeros that hold the room never count as read back.
TEST(ReadBackFile, RoomIsTakenAtTheStartAndOnlyWhatWasWrittenCounts) {
    TempDir dir;
    const fs::path image = dir / "zeros.sim";
    tessel::testing::WriteFile(image, std::string(300, '\0'));
    ReadBackFile file;
    ASSERT_TRUE(file.Create(dir.path(), kFirmwareReadBackPrefix, kMay, 384)) << file.Error();
    EXPECT_EQ(fs::file_size(file.Path()), 384u);
    EXPECT_FALSE(file.Holds(image)) << "nothing was read back yet";
    ASSERT_TRUE(Fill(file, std::string(299, '\0')));
    EXPECT_FALSE(file.Holds(image)) << "one byte short";
    ASSERT_TRUE(Fill(file, std::string(85, '\0')));
    EXPECT_TRUE(file.Holds(image));
    EXPECT_EQ(fs::file_size(file.Path()), 384u);
}

// A disk that refuses the room, or a write, is named with the file and the system's reason.
TEST(ReadBackFile, RoomOrWriteRefusedNamesTheFileAndTheReason) {
    TempDir dir;
    ScopedEnvironment tmpdir("TMPDIR", dir.path().string());
    ReadBackFile refused;
    ReadBackFile file;
    {
        FileSizeLimit limit(256);
        EXPECT_FALSE(refused.Create(dir.path(), kFirmwareReadBackPrefix, kMay, 1024));
        ASSERT_TRUE(file.Create(dir.path(), kProjectReadBackPrefix, kMay, 256)) << file.Error();
        EXPECT_TRUE(Fill(file, std::string(256, 'x')));
        EXPECT_TRUE(file.WriteError().empty());
        EXPECT_FALSE(Fill(file, "y"));
    }
    const std::string first = (dir / FirstName()).string();
    EXPECT_NE(
        refused.Error().find("\"" + dir.path().string() + "\": no room for the 1024 bytes of \"" +
                             first + "\" (File too large); the temporary folder"),
        std::string::npos)
        << refused.Error();
    EXPECT_FALSE(fs::exists(first)) << "nothing is left of a file without its room";
    EXPECT_EQ(file.WriteError(), "cannot write \"" + file.Path().string() + "\": File too large");
}

namespace {

// The update sequence's front end for a test: once the firmware's write has ended, before its
// read-back begins, it lets the process write files no longer.
class FrontThatFillsTheDisk final : public SequenceFront {
  public:
    void ShowStatus(int, int firmware, int) override { firmware_ = firmware; }
    void ShowProgress(const TransferProgress& progress) override {
        if (progress.what == TransferKind::FirmwareWrite && progress.ended) limit_.emplace(1);
    }
    int firmware_ = -1;

  private:
    std::optional<FileSizeLimit> limit_;
};

}  // namespace

// The read-back file cannot be written after the firmware went whole: the part fails naming the
// file and the system's reason, and says nothing of the line (before: "the device stopped
// answering or the line failed").
TEST(UpdateSequenceFiles, ReadBackThatCannotBeWrittenIsNamedAndNotBlamedOnTheLine) {
    TempDir dir;
    ScopedEnvironment budgets("TESSEL_UPDATER_BUDGETS", "start=1");
    tessel::testing::WriteFile(dir / "fw.sim", updater_test::Bytes(2000, 3));
    tessel::testing::WriteFile(dir / "bin" / "bank.bin", updater_test::Bytes(300, 4));
    updater_test::DeviceStandIn device(TESSEL_BIN_DIR "/bootsim", dir.path(), {});
    UpdateArguments options;
    options.hasArguments = true;
    options.portDevice = device.Port();
    options.doFirmware = options.verifyFirmware = options.doProject = options.verifyProject = true;
    options.firmwareFile = (dir / "fw.sim").string();
    options.projectFolder = (dir / "bin").string() + "/";
    FrontThatFillsTheDisk front;
    const SequenceResult result = RunUpdateSequence(options, front);
    const PartOutcome& firmware = result.outcome.firmware;
    EXPECT_EQ(firmware.kind, OutcomeKind::ReadBackFileFailed);
    EXPECT_EQ(firmware.step, Step::ReadBack);
    EXPECT_TRUE(firmware.path.starts_with(dir.path().string() + "/USB")) << firmware.path;
    EXPECT_EQ(result.outcome.configuration.kind, OutcomeKind::NotReached);
    EXPECT_EQ(front.firmware_, kPartError);
    const std::string reason = ReasonText(result.outcome, tessel::BuiltInTexts());
    EXPECT_TRUE(
        reason.starts_with("Firmware read-back: the image was written whole, but its "
                           "read-back could not be kept: cannot write \"" +
                           dir.path().string() + "/USB"))
        << reason;
    EXPECT_NE(reason.find(".b79\": File too large. Make room there"), std::string::npos) << reason;
    EXPECT_EQ(reason.find("partial"), std::string::npos) << "the firmware went whole";
    EXPECT_TRUE(updater_test::ReadBackLeftovers(dir.path()).empty());
}
