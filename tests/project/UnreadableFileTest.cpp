// A project file that cannot be used is renamed beside the new one, never lost or overwritten.
#include <ctime>

#include <gtest/gtest.h>

#include "platform/Paths.h"
#include "project/UnreadableFile.h"
#include "support/TempDir.h"

namespace tessel::project {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;

// 2027-01-03 11:04:27 in the machine's local time zone, whatever it is.
std::chrono::system_clock::time_point Moment() {
    std::tm local{};
    local.tm_year = 2027 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 3;
    local.tm_hour = 11;
    local.tm_min = 4;
    local.tm_sec = 27;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

TEST(UnreadableFile, IsRenamedBesideItToAFreeNameWithTheLocalTime) {
    TempDir dir;
    const fs::path file = dir.Write("ParGen.xml", "<GeneralParameter><TCP");
    EXPECT_EQ(UnreadableName(file, Moment()).filename(), "ParGen.xml.unreadable-20270103-110427");

    const fs::path first = SetAsideUnreadable(file, Moment());
    EXPECT_EQ(first, dir / "ParGen.xml.unreadable-20270103-110427");
    EXPECT_EQ(ReadFile(first), "<GeneralParameter><TCP");
    EXPECT_FALSE(fs::exists(file));
    // Another one in the same second takes the next free name; the first stays as it was.
    dir.Write("ParGen.xml", "second");
    const fs::path second = SetAsideUnreadable(file, Moment());
    EXPECT_EQ(second.filename(), "ParGen.xml.unreadable-20270103-110427-2");
    EXPECT_EQ(ReadFile(second), "second");
    EXPECT_EQ(ReadFile(first), "<GeneralParameter><TCP");
    // Nothing there: nothing to keep.
    EXPECT_EQ(SetAsideUnreadable(file, Moment()), fs::path());
    // A folder in the file's place is moved aside all the same.
    fs::create_directories(dir / "sdo.xml" / "inner");
    EXPECT_TRUE(fs::is_directory(SetAsideUnreadable(dir / "sdo.xml", Moment()) / "inner"));
}

TEST(UnreadableFile, AsMissingDropsOnlyTheFilesAskedFor) {
    Configuration config;
    config.parGenFile.fault = FileFault::NotWellFormed;
    config.sdoFile.fault = FileFault::None;
    config.registerMap = RegisterMapSections{};
    const Configuration parGenOnly = AsMissing(config, ConfigurationFiles::CommunicationOnly);
    EXPECT_TRUE(parGenOnly.parGenFile.Missing());
    EXPECT_FALSE(parGenOnly.communication);
    EXPECT_TRUE(parGenOnly.registerMap);
    EXPECT_EQ(parGenOnly.sdoFile.fault, FileFault::None);
    const Configuration both = AsMissing(config, ConfigurationFiles::Both);
    EXPECT_TRUE(both.sdoFile.Missing());
    EXPECT_FALSE(both.registerMap);
}

}  // namespace
}  // namespace tessel::project
