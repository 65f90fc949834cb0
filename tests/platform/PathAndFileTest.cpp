#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/StopSignals.h"
#include "support/TempDir.h"

namespace tessel::platform {
namespace {

using tessel::testing::ReadFile;
using tessel::testing::TempDir;

TEST(PathComponent, RefusesWhatWouldLeaveItsFolderOrBreakACommandLine) {
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "a:b", "a\"b", "a<b", "a>b",
                            "a|b", "a?b", "a*b", "tab\there", "nl\nx"}) {
        EXPECT_FALSE(IsPlainPathComponent(bad)) << bad;
    }
    for (const char* good : {"Plant A", "trailing  ", "...x", "x..", "Linea_3-é", ".hidden"}) {
        EXPECT_TRUE(IsPlainPathComponent(good)) << good;
    }
}

TEST(AtomicFile, ReplacesWholeFileAndLeavesNoTemporary) {
    TempDir dir;
    const auto file = dir / "out.bin";
    WriteFileAtomic(file, "first version, longer");
    WriteFileAtomic(file, std::string("second\0x", 8));
    EXPECT_EQ(ReadFile(file), std::string("second\0x", 8));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(AtomicFile, FailureNamesThePathAndKeepsTheOldFile) {
    TempDir dir;
    const auto file = dir / "keep.txt";
    WriteFileAtomic(file, "old");
    // A folder where the file's folder should be: the write cannot succeed, even as root.
    const auto blocked = dir / "notafolder";
    WriteFileAtomic(blocked, "x");
    try {
        WriteFileAtomic(blocked / "inner.txt", "new");
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("inner.txt"), std::string::npos) << e.what();
    }
    // Replacing a folder by a file fails as well and leaves the folder.
    std::filesystem::create_directory(dir / "sub");
    EXPECT_THROW(WriteFileAtomic(dir / "sub", "x"), FileError);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "sub"));
    EXPECT_EQ(ReadFile(file), "old");
}

unsigned Mode(const std::filesystem::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info.st_mode & 07777;
}

// A replaced file keeps who may read and write it: a private file stays private.
TEST(AtomicFile, ReplacedFileKeepsItsPermissions) {
    TempDir dir;
    const auto file = dir / "settings.xml";
    for (const unsigned mode : {0600u, 0640u, 0664u, 0700u}) {
        WriteFileAtomic(file, "old");
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        WriteFileAtomic(file, "new");
        EXPECT_EQ(Mode(file), mode) << std::oct << mode;
        EXPECT_EQ(ReadFile(file), "new");
    }
}

// A file nobody may write into (mode 0444, even for root) is not replaced behind its back: the
// write is refused with the file's name and the reason, the file stays as it was.
TEST(AtomicFile, ReadOnlyFileIsRefused) {
    TempDir dir;
    const auto file = dir / "bank.bin";
    WriteFileAtomic(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    try {
        WriteFileAtomic(file, "new");
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot write \"" + PathToUtf8(file) + "\": the file is read-only");
    }
    EXPECT_EQ(ReadFile(file), "old");
    EXPECT_EQ(Mode(file), 0444u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A program that removes temporary files on a stop signal, stopped while it writes a large file:
// it ends by that signal, and neither a temporary file nor a changed file is left.
TEST(AtomicFile, StopSignalDuringAWriteLeavesNoTemporaryFile) {
    TempDir dir;
    const auto file = dir / "report.pdf";
    WriteFileAtomic(file, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RemoveTemporaryFilesOnStopSignal();
        const int watch = ::inotify_init();
        ::inotify_add_watch(watch, dir.path().c_str(), IN_CREATE);
        // Stops the program the moment the temporary file appears.
        std::thread stopper([watch] {
            char event[4096];
            if (::read(watch, event, sizeof event) > 0) ::kill(::getpid(), SIGTERM);
        });
        stopper.detach();
        WriteFileAtomic(file, std::string(128 << 20, 'x'));
        ::_exit(0);  // the write won the race: the test says so
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the program was not stopped during its write";
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(ReadFile(file), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace tessel::platform
