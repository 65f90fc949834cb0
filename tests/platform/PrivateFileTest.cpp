// Files of the program's own: what Remove and Close leave behind, on every system.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/PrivateFile.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using tessel::platform::PrivateFile;

// A read-back file goes when it is removed, in an ordinary folder and in a private one, which can
// then be removed in turn.
TEST(PrivateFile, RemoveTakesTheFileAway) {
    tessel::testing::TempDir dir;
    std::string error;
    const fs::path private_folder =
        tessel::platform::CreatePrivateFolder(dir.path(), "private-", error);
    ASSERT_FALSE(private_folder.empty()) << error;
    for (const fs::path& folder : {dir.path(), private_folder}) {
        SCOPED_TRACE(folder.string());
        const fs::path path = folder / "readback.b79";
        PrivateFile file;
        ASSERT_EQ(file.Create(path), PrivateFile::Outcome::Created) << file.Error();
        ASSERT_TRUE(file.Write("device bytes"));
        ASSERT_TRUE(file.Rewind());
        char bytes[32];
        EXPECT_EQ(file.Read(bytes, sizeof bytes), 12);
        file.Remove();
        EXPECT_FALSE(file.IsOpen());
        EXPECT_FALSE(fs::exists(path));
    }
    std::error_code refused;
    EXPECT_TRUE(fs::remove(private_folder, refused)) << refused.message();
}

// A closed file stays, and its name stays taken.
TEST(PrivateFile, CloseLeavesTheFileAndItsName) {
    tessel::testing::TempDir dir;
    const fs::path path = dir / "readback.b79";
    PrivateFile file;
    ASSERT_EQ(file.Create(path), PrivateFile::Outcome::Created) << file.Error();
    file.Close();
    EXPECT_TRUE(fs::exists(path));
    PrivateFile second;
    EXPECT_EQ(second.Create(path), PrivateFile::Outcome::NameTaken);
}

}  // namespace
