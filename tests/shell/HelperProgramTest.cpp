// While the serial updater runs, the configurator's windows take no input and do not wait in a
// loop of their own: keys, clicks and close requests change nothing, the windows still answer
// events, and when the updater ends they take input again. A quit that the system asks for still
// closes them and leaves the updater running.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "device_update/SerialUpdateDialog.h"
#include "platform/Prompts.h"
#include "shell/MainWindow.h"
#include "support/FakePrompts.h"
#include "support/TempDir.h"

namespace tessel::testing {
namespace {

namespace fs = std::filesystem;

// A configurator folder whose Ser_4810_Update, once started, notes each start and waits until
// the test lets it go (a line into its FIFO), then ends with exit status 3.
class HeldUpdater : public ::testing::Test {
  protected:
    HeldUpdater() {
        dir.Write("PROJECTS/P/bin/bank.bin", "image");
        dir.Write("MASTER/sim4810.sim", "firmware");
        const fs::path updater = dir.Write("Ser_4810_Update",
                                           "#!/bin/sh\n"
                                           "echo started >> \"$0.started\"\n"
                                           "read answer < \"$0.go\"\n"
                                           "exit 3\n");
        fs::permissions(updater, fs::perms::owner_all);
        EXPECT_EQ(::mkfifo((dir / "Ser_4810_Update.go").c_str(), 0600), 0);
        window.State().OpenConfiguration("P");
        serial().UsePortLister([] {
            return std::vector<platform::PortInfo>{{"null", "/dev/null"}};
        });
    }

    SerialUpdateDialog& serial() { return window.BootSerDialog(); }
    std::string Starts() const { return ReadFile(dir / "Ser_4810_Update.started"); }
    bool UpdaterStarted() {
        return QTest::qWaitFor([this] { return !Starts().empty(); }, 20000);
    }
    // Lets the updater end: it reads one line from its FIFO.
    void LetUpdaterEnd() {
        const int fifo = ::open((dir / "Ser_4810_Update.go").c_str(), O_WRONLY);
        ASSERT_GE(fifo, 0);
        ASSERT_EQ(::write(fifo, "go\n", 3), 3);
        ::close(fifo);
    }
    // Page 2 of the serial dialog, the updater started from it.
    void StartFromPage2() {
        window.show();
        serial().open();
        serial().GoToUpdatePage();
        serial().StartUpdater();
        ASSERT_TRUE(UpdaterStarted());
    }
    QPushButton* Button(const char* name) { return serial().findChild<QPushButton*>(name); }

    TempDir dir;
    platform::FakePrompts prompts;
    MainWindow window{dir.path(), prompts};
};

TEST_F(HeldUpdater, WindowsTakeNoInputWhileTheUpdaterRuns) {
    StartFromPage2();
    EXPECT_TRUE(window.HelperProgramRunning());
    EXPECT_FALSE(window.isEnabled());
    EXPECT_FALSE(serial().isEnabled());

    QTest::keyClick(&serial(), Qt::Key_Escape);
    QTest::mouseClick(Button("Btn_Update"), Qt::LeftButton);
    QTest::mouseClick(Button("Btn_Back"), Qt::LeftButton);
    serial().windowHandle()->close();  // the close box
    window.windowHandle()->close();
    EXPECT_TRUE(serial().isVisible());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(Button("Btn_Update")->isVisible()) << "still on page 2";
    EXPECT_EQ(Starts(), "started\n") << "a second updater started";

    LetUpdaterEnd();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window.HelperProgramRunning(); }, 20000));
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(serial().isEnabled());
    EXPECT_TRUE(prompts.errors.empty()) << "an updater that ran to its end is not an error";
    QTest::keyClick(&serial(), Qt::Key_Escape);
    EXPECT_FALSE(serial().isVisible()) << "input is taken again";
}

TEST_F(HeldUpdater, QuitRequestClosesTheWindowsAndLeavesTheUpdaterRunning) {
    StartFromPage2();
    window.CloseOnQuitRequest();
    EXPECT_FALSE(serial().isVisible());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.HelperProgramRunning()) << "the updater was stopped";
    LetUpdaterEnd();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window.HelperProgramRunning(); }, 20000));
}

TEST_F(HeldUpdater, UpdaterThatCannotStartIsNamedWithTheSystemsReason) {
    fs::permissions(dir / "Ser_4810_Update", fs::perms::owner_read | fs::perms::owner_write);
    window.show();
    serial().open();
    serial().GoToUpdatePage();
    serial().StartUpdater();
    EXPECT_FALSE(window.HelperProgramRunning()) << "the missing right was seen before the start";
    ASSERT_EQ(prompts.errors.size(), 1u);
    const std::string shown = prompts.errors[0].toStdString();
    EXPECT_NE(
        shown.find((dir / "Ser_4810_Update").string() + " cannot be started: Permission denied"),
        std::string::npos)
        << shown;
}

}  // namespace
}  // namespace tessel::testing
