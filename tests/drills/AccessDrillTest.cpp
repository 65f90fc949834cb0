// What an ordinary user meets on a stock desktop: a serial port that belongs to a group the user
// is not in, and a program folder whose PROJECTS folder the user may not write into. Each drill
// runs in a child process as the drill user.
#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QCoreApplication>
#include <QLineEdit>
#include <QString>

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "app/Folders.h"
#include "device_update/SerialUpdateDialog.h"
#include "drills/DrillChild.h"
#include "platform/PortAccess.h"
#include "platform/Prompts.h"
#include "shell/MainWindow.h"
#include "shell/NewConfigurationDialog.h"
#include "support/FakePrompts.h"
#include "support/TempDir.h"

namespace tessel::drills {
namespace {

namespace fs = std::filesystem;
using tessel::testing::TempDir;

// A user outside the device's group chooses the port: the dialog names the group and the command
// that joins it, and the updater does not start.
TEST(AccessDrill, UserOutsideThePortsGroupIsToldWhichGroupToJoin) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the terminal to another group";
    const group* dialout = ::getgrnam("dialout");
    if (!dialout) GTEST_SKIP() << "no dialout group on this system";
    // A pseudo-terminal set up as a USB adapter's node is: root's, group dialout, mode 0660.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0) << std::strerror(errno);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string device = ::ptsname(master);
    ASSERT_EQ(::chown(device.c_str(), 0, dialout->gr_gid), 0) << std::strerror(errno);
    ASSERT_EQ(::chmod(device.c_str(), 0660), 0) << std::strerror(errno);
    TempDir dir;
    GiveToDrillUser(dir.path());

    const ChildResult child = RunInQtChild({true, dir.path()}, [&] {
        AppState state;
        state.SetAppDir(dir.path());
        FillDefaultTexts(state.UiTexts);
        state.OpenConfiguration("Plant");
        platform::FakePrompts prompts;
        int starts = 0;
        SerialUpdateDialog dialog(
            state, prompts,
            [&](const QString&, const QString&, platform::ProgramEnded) { ++starts; }, nullptr,
            [&] {
                return std::vector<platform::PortInfo>{{"ttyUSB0", QString::fromStdString(device)}};
            },
            platform::CheckPortAccess);
        dialog.FillControls();
        dialog.GoToUpdatePage();
        dialog.StartUpdater();
        EXPECT_EQ(starts, 0);
        const std::string user = platform::CurrentUserName();
        ASSERT_EQ(prompts.errors.size(), 1u);
        EXPECT_EQ(prompts.errors[0].toStdString(),
                  "This user may not open the serial port " + device +
                      " for reading and writing.\n"
                      "The port belongs to the group dialout. Join the group with this command, "
                      "then log out and log in again:\n\n"
                      "sudo adduser " +
                      user + " dialout");
    });
    ::close(master);
    EXPECT_EQ(child.exitCode, 0) << child.Describe();
}

// A program folder the user may not write into (a system-wide copy) runs installed, unless the
// folder says it is portable.
TEST(AccessDrill, ReadOnlyProjectsFolderMeansInstalledUnlessMarkedPortable) {
    TempDir dir;
    fs::create_directories(dir / "bin" / "PROJECTS");
    GiveToDrillUser(dir.path());
    const ChildResult child = RunInChild({true, dir.path()}, [&] {
        EXPECT_TRUE(IsPortableFolder(dir / "bin"));
        ASSERT_EQ(::chmod((dir / "bin" / "PROJECTS").c_str(), 0555), 0);
        EXPECT_FALSE(IsPortableFolder(dir / "bin"));
        testing::WriteFile(dir / "bin" / "portable", "");
        EXPECT_TRUE(IsPortableFolder(dir / "bin"));
    });
    MakeRemovable(dir.path());
    EXPECT_EQ(child.exitCode, 0) << child.Describe();
}

// Folders the configurator cannot write into are named at start, all in one box, in the language
// in use: a read-only portable copy (settings and configurations beside the program), and the
// desktop's settings folder set to a file. Folders that take files give no box.
TEST(AccessDrill, UnwritableFoldersAreNamedOnceAtStart) {
    TempDir dir;
    fs::create_directories(dir / "stick" / "PROJECTS");
    testing::WriteFile(dir / "stick" / "portable", "");
    fs::create_directories(dir / "bin");
    testing::WriteFile(dir / "config-file", "");
    GiveToDrillUser(dir.path());
    const ChildResult child = RunInQtChild({true, dir.path()}, [&] {
        ASSERT_EQ(::chmod((dir / "stick" / "PROJECTS").c_str(), 0555), 0);
        ASSERT_EQ(::chmod((dir / "stick").c_str(), 0555), 0);
        const struct {
            const char* what;
            AppFolders folders;
            std::vector<std::string> named;  // in the box, in this order
        } cases[] = {
            {"read-only portable copy",
             PortableFolders(dir / "stick"),
             {"Settings:", (dir / "stick").string(),
              "Configurations:", (dir / "stick" / "PROJECTS").string(), std::strerror(EACCES)}},
            {"settings folder set to a file",
             InstalledFolders(dir / "bin", dir / "config-file" / "T", dir / "data" / "T",
                              BuiltInstallLayout()),
             {"Settings:", (dir / "config-file" / "T").string(), std::strerror(ENOTDIR)}},
            {"folders that take files",
             InstalledFolders(dir / "bin", dir / "config" / "T", dir / "data" / "T",
                              BuiltInstallLayout()),
             {}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            platform::FakePrompts prompts;
            MainWindow window(c.folders, prompts);
            QCoreApplication::processEvents();
            if (c.named.empty()) {
                EXPECT_TRUE(prompts.errors.empty());
                continue;
            }
            ASSERT_EQ(prompts.errors.size(), 1u) << "one box";
            const std::string text = prompts.errors[0].toStdString();
            std::size_t at = 0;
            for (const std::string& part : c.named) {
                at = text.find(part, at);
                EXPECT_NE(at, std::string::npos) << part << " in\n" << text;
            }
            if (c.named.size() <= 3) {
                EXPECT_EQ(text.find("Configurations:"), std::string::npos) << text;
            }
        }
    });
    MakeRemovable(dir.path());
    EXPECT_EQ(child.exitCode, 0) << child.Describe();
}

// New Configuration in a PROJECTS folder the user may not write into says so, with the system's
// reason and what to do, instead of calling a good name not valid.
TEST(AccessDrill, ReadOnlyProjectsFolderIsNamedByNewConfiguration) {
    TempDir dir;
    fs::create_directories(dir / "PROJECTS");
    GiveToDrillUser(dir.path());
    const ChildResult child = RunInQtChild({true, dir.path()}, [&] {
        ASSERT_EQ(::chmod((dir / "PROJECTS").c_str(), 0555), 0);
        UiTextTable texts;
        FillDefaultTexts(texts);
        platform::FakePrompts prompts;
        const fs::path projects = dir / "PROJECTS";
        NewConfigurationDialog dialog(texts, projects, prompts);
        dialog.open();
        dialog.findChild<QLineEdit*>("E_New_Proj")->setText("Line 4");
        dialog.CreateAndClose();
        ASSERT_EQ(prompts.errors.size(), 1u);
        EXPECT_EQ(prompts.errors[0].toStdString(),
                  "The name is fine, but the folder " + (dir / "PROJECTS").string() +
                      " cannot be written (" + std::strerror(EACCES) +
                      "), so no configuration can be created there. Make the folder writable, "
                      "or run the configurator from a copy in a folder you may write to.");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(fs::exists(dir / "PROJECTS" / "Line 4"));
    });
    MakeRemovable(dir.path());
    EXPECT_EQ(child.exitCode, 0) << child.Describe();
}

}  // namespace
}  // namespace tessel::drills
