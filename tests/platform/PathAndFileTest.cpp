#include <gtest/gtest.h>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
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

TEST(AtomicFile, ReadWholeFileOfAMissingFileThrows) {
    TempDir dir;
    EXPECT_THROW(ReadWholeFile(dir / "missing"), FileError);
}

}  // namespace
}  // namespace tessel::platform
