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
    struct Case {
        const char* name;
        std::size_t bound;
        const char* says;
    } cases[] = {
        {"missing.xml", kMaxInputFileBytes, "No such file"},
        {"folder.xml", kMaxInputFileBytes, "it is a folder"},
        {"pipe.xml", kMaxInputFileBytes, "it is a pipe"},
        {"zero.xml", kMaxInputFileBytes, "it is a character device"},
        {"eleven.xml", 10, "larger than 10 bytes"},
    };
    for (const auto& c : cases) {
        const fs::path file = dir / c.name;
        try {
            ReadInputFile(file, c.bound);
            ADD_FAILURE() << c.name << " was read";
        } catch (const FileError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("\"" + PathToUtf8(file) + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace tessel::platform
