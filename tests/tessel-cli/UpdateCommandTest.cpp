// tessel-cli update without a device: its command line.
#include <gtest/gtest.h>

#include "tools/tessel-cli/ReadCommand.h"
#include "tools/tessel-cli/UpdateCommand.h"

namespace tessel::cli {
namespace {

// Options that begin with "--no-" clear a flag that starts true, while --compile and --quiet set
// one that starts false, so a bare port and folder mean a full, verified update.
TEST(UpdateCommandLine, OptionsInAnyOrder) {
    UpdateRequest plain = ParseUpdateArguments({"/dev/ttyUSB0", "PROJECTS/plant"});
    EXPECT_EQ(plain.port, "/dev/ttyUSB0");
    EXPECT_EQ(plain.dir, "PROJECTS/plant");
    // The file's path and the decision to write are kept apart: with no --firmware the path is
    // unset, yet writeFirmware stays true.
    EXPECT_FALSE(plain.firmware);
    EXPECT_TRUE(plain.writeFirmware && plain.writeConfiguration && plain.verify);
    EXPECT_FALSE(plain.compile || plain.quiet);
    EXPECT_TRUE(plain.check && plain.compileCheck);

    // "fw.sim" is taken as the value of --firmware, so the two words left over, "/dev/pts/3" and
    // "dir", become port and folder in that order.
    UpdateRequest all = ParseUpdateArguments({"--quiet", "--firmware", "fw.sim", "/dev/pts/3",
                                              "--no-verify", "dir", "--compile", "--no-config"});
    EXPECT_EQ(all.port, "/dev/pts/3");
    EXPECT_EQ(all.dir, "dir");
    EXPECT_EQ(all.firmware, std::filesystem::path("fw.sim"));
    EXPECT_TRUE(all.writeFirmware);
    EXPECT_FALSE(all.writeConfiguration || all.verify);
    EXPECT_TRUE(all.compile && all.quiet);

    EXPECT_FALSE(ParseUpdateArguments({"p", "d", "--no-firmware"}).writeFirmware);
    EXPECT_FALSE(ParseUpdateArguments({"--no-check", "p", "d"}).check);

    // After "--" a folder (or port) may begin with a dash.
    UpdateRequest dashed = ParseUpdateArguments({"--quiet", "/dev/ttyUSB0", "--", "-plant"});
    EXPECT_EQ(dashed.dir, "-plant");
    EXPECT_TRUE(dashed.quiet);
    // Here "--" comes first, so "--no-config" is the folder's name and must not clear
    // writeConfiguration.
    UpdateRequest both = ParseUpdateArguments({"--", "-port", "--no-config"});
    EXPECT_EQ(both.port, "/dev/-port");
    EXPECT_EQ(both.dir, "--no-config");
    EXPECT_TRUE(both.writeConfiguration);
}

// update, read and verify take the port names the window takes: a bare name is under /dev.
TEST(UpdateCommandLine, PortNamesAsInTheWindow) {
    // A leading slash decides, not a slash anywhere: "pts/7" still gets the /dev prefix.
    const std::pair<std::string, std::string> cases[] = {
        {"ttyUSB0", "/dev/ttyUSB0"}, {"pts/7", "/dev/pts/7"}, {"/tmp/ttyV0", "/tmp/ttyV0"}};
    for (const auto& [typed, device] : cases) {
        EXPECT_EQ(ParseUpdateArguments({typed, "dir"}).port, device);
        EXPECT_EQ(ParseReadArguments({typed, "dir"}, false).port, device);
        EXPECT_EQ(ParseReadArguments({typed, "dir"}, true).port, device);
    }
}

TEST(UpdateCommandLine, WrongCommandLinesAreUsageErrors) {
    // An empty port is refused rather than completed to a bare "/dev/", and turning off both
    // firmware and configuration is refused because nothing would be left to write.
    const std::vector<std::string> cases[] = {
        {},
        {"/dev/ttyUSB0"},
        {"/dev/ttyUSB0", "dir", "extra"},
        {"", "dir"},
        {"/dev/ttyUSB0", "dir", "--firmware"},
        {"/dev/ttyUSB0", "dir", "--firmware", "a", "--firmware", "b"},
        {"/dev/ttyUSB0", "dir", "--no-firmware", "--no-config"},
        {"/dev/ttyUSB0", "dir", "--no-firmware", "--firmware", "a"},
        {"/dev/ttyUSB0", "dir", "--verify"},
        {"/dev/ttyUSB0", "dir", "-q"},
    };
    for (const auto& args : cases) {
        // The arguments are printed because all cases share this line, which alone would not tell
        // which one failed.
        EXPECT_THROW(ParseUpdateArguments(args), UsageError) << ::testing::PrintToString(args);
    }
}

}  // namespace
}  // namespace tessel::cli
