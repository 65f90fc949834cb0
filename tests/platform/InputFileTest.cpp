#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/AtomicFile.h"
#include "platform/InputFile.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

namespace tessel::platform {
namespace {

namespace fs = std::filesystem;
using tessel::testing::TempDir;

TEST(InputFile, ReadsRegularFilesUpToTheBound) {
    TempDir dir;
    const auto file = dir.Write("ten.xml", "0123456789");
    fs::create_symlink(file, dir / "link.xml");
    EXPECT_EQ(ReadInputFile(file, 10), "0123456789");
    EXPECT_EQ(ReadInputFile(dir / "link.xml", 10), "0123456789");
    EXPECT_EQ(ReadInputFile(dir.Write("empty.xml", "")), "");
}

// Whatever is not a regular file is refused before it is opened: a pipe would wait for a writer
// and a device would never end. Each message names the file and says what it is.
TEST(InputFile, RefusesWhatIsNotARegularFileAndWhatIsTooLarge) {
    TempDir dir;
    fs::create_directory(dir / "folder.xml");
    ASSERT_EQ(::mkfifo((dir / "pipe.xml").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero.xml");
    dir.Write("eleven.xml", "01234567890");
    // A link that leads to itself, and one whose target is gone: there, but not readable; neither
    // may pass for a file that was never written.
    fs::create_symlink("loop.xml", dir / "loop.xml");
    fs::create_symlink("gone.xml", dir / "dangling.xml");
    struct Case {
        const char* name;
        std::size_t bound;
        InputFault fault;
        const char* says;
    } cases[] = {
        {"missing.xml", kMaxInputFileBytes, InputFault::Missing, "No such file"},
        {"folder.xml", kMaxInputFileBytes, InputFault::NotAFile, "it is a folder"},
        {"pipe.xml", kMaxInputFileBytes, InputFault::NotAFile, "it is a pipe"},
        {"zero.xml", kMaxInputFileBytes, InputFault::NotAFile, "it is a character device"},
        {"eleven.xml", 10, InputFault::TooLarge, "larger than 10 bytes"},
        {"loop.xml", kMaxInputFileBytes, InputFault::Unreadable, "Too many levels of symbolic"},
        {"dangling.xml", kMaxInputFileBytes, InputFault::Unreadable, "a link to \"gone.xml\""},
    };
    for (const auto& c : cases) {
        const fs::path file = dir / c.name;
        try {
            ReadInputFile(file, c.bound);
            ADD_FAILURE() << c.name << " was read";
        } catch (const InputFileError& e) {
            const std::string message = e.what();
            EXPECT_EQ(e.Fault(), c.fault) << message;
            EXPECT_EQ(e.File(), file);
            EXPECT_NE(message.find("\"" + PathToUtf8(file) + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
    }
}

// Readers that take the start of a longer file get it, with word that more followed; a pipe is
// refused there too.
TEST(InputFile, ReadsTheStartOfALongerFile) {
    TempDir dir;
    const auto file = dir.Write("eleven.lng", "01234567890");
    const InputFileStart start = ReadInputFileStart(file, 4);
    EXPECT_EQ(start.bytes, "0123");
    EXPECT_TRUE(start.cut);
    EXPECT_FALSE(ReadInputFileStart(file, 11).cut);
    ASSERT_EQ(::mkfifo((dir / "pipe.lng").c_str(), 0600), 0);
    EXPECT_THROW(ReadInputFileStart(dir / "pipe.lng", 4), InputFileError);
}

}  // namespace
}  // namespace tessel::platform
