#include <QApplication>

#include <gtest/gtest.h>

#include <fstream>

#include "app/Product.h"
#include "shell/ApplicationSetup.h"
#include "shell/ProgramArguments.h"
#include "support/RunProgram.h"
#include "support/ScopedEnvironment.h"

namespace tessel {
namespace {

using tessel::testing::ProgramResult;
using tessel::testing::RunProgram;
using tessel::testing::ScopedEnvironment;

TEST(ProgramArguments, TellsTheWindowHelpVersionAndWrongArgumentsApart) {
    const struct Case {
        std::vector<std::string> args;
        ProgramRequest request;
        std::string wrong;
    } cases[] = {
        {{}, ProgramRequest::StartWindow, ""},
        {{"-platform", "offscreen"}, ProgramRequest::StartWindow, ""},
        {{"--platform", "offscreen", "-style=Fusion", "-reverse"}, ProgramRequest::StartWindow, ""},
        {{"-qmljsdebugger=port:1234"}, ProgramRequest::StartWindow, ""},
        {{"--help"}, ProgramRequest::ShowHelp, ""},
        {{"-platform", "offscreen", "-h"}, ProgramRequest::ShowHelp, ""},
        {{"--version"}, ProgramRequest::ShowVersion, ""},
        {{"--frobnicate", "--version"}, ProgramRequest::ShowVersion, ""},
        {{"--frobnicate"}, ProgramRequest::Wrong, "--frobnicate"},
        {{"PROJECTS/Line1"}, ProgramRequest::Wrong, "PROJECTS/Line1"},
        {{"-reverse=yes"}, ProgramRequest::Wrong, "-reverse=yes"},
        // A Qt option whose value is missing.
        {{"-reverse", "-style"}, ProgramRequest::Wrong, "-style"},
        // The value of a Qt option is not read as an option.
        {{"-style", "--help-me"}, ProgramRequest::StartWindow, ""},
    };
    for (const Case& c : cases) {
        const ProgramArguments read = ReadProgramArguments(c.args);
        EXPECT_EQ(read.request, c.request) << ::testing::PrintToString(c.args);
        EXPECT_EQ(read.wrong, c.wrong) << ::testing::PrintToString(c.args);
    }
}

// --help, --version and a wrong argument are answered before the application object exists, so
// they work where no display can be opened (a terminal over ssh, a build machine).
TEST(ProgramArguments, TheConfiguratorAnswersWithoutADisplay) {
    const ScopedEnvironment platform("QT_QPA_PLATFORM", "xcb");
    const ScopedEnvironment display("DISPLAY", "");
    const ScopedEnvironment wayland("WAYLAND_DISPLAY", "");
    const auto program = std::filesystem::path(TESSEL_BIN_DIR) / ConfiguratorName;

    const ProgramResult version = RunProgram(program, {"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out, std::string(ConfiguratorName) + " " + TESSEL_VERSION + "\n");

    const ProgramResult help = RunProgram(program, {"--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_NE(help.out.find("--version  shows the version"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("Portable mode"), std::string::npos) << help.out;

    const ProgramResult wrong = RunProgram(program, {"--frobnicate"});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.out.empty()) << wrong.out;
    EXPECT_NE(
        wrong.err.find("unknown argument --frobnicate\nusage: " + std::string(ConfiguratorName)),
        std::string::npos)
        << wrong.err;
}

// Docks group the window with its menu entry by the window class, which is the application name.
TEST(ProgramArguments, TheDesktopEntryNamesTheWindowClass) {
    SetUpApplication();
    std::ifstream entry(TESSEL_DESKTOP_ENTRY);
    ASSERT_TRUE(entry) << TESSEL_DESKTOP_ENTRY;
    std::string line, wmClass;
    while (std::getline(entry, line)) {
        if (line.starts_with("StartupWMClass=")) wmClass = line.substr(line.find('=') + 1);
    }
    EXPECT_EQ(wmClass, QApplication::applicationName().toStdString());
}

}  // namespace
}  // namespace tessel
