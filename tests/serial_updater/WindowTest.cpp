/*
 * Checks the updater from its command line to its window, and the small decision functions that
 * steer an update. Argument lists go through ReadOptions on their own, and also into UpdateWindow,
 * whose PrepareForArguments must come before RunSequence and picks the panel, size and timer. The
 * window tests find child widgets by object name and capture standard output, since status changes
 * are printed as well as shown. They need the QApplication that the test environment makes before
 * any test runs. Progress, device verdict and the step from firmware to configuration are plain
 * functions, checked from tables without a window.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "serial_updater/UpdateArguments.h"
#include "serial_updater/UpdateSequence.h"
#include "serial_updater/UpdateStatus.h"
#include "serial_updater/UpdateWindow.h"
#include "support/TempDir.h"

using namespace updater;
namespace fs = std::filesystem;

// Each flag word has one place: FW second, FR third, PW fourth, PR fifth, in any case. The row
// with PW, PR, FW, FR holds valid words in the wrong places, so all four flags stay false. "FWX"
// and " PW" show that a word must match whole, without trimming.
TEST(UpdaterCommandLine, WordsCountOnlyInTheirPositions) {
    const struct {
        std::vector<std::string> args;
        bool fw, fr, pw, pr;
    } cases[] = {
        {{"/dev/ttyUSB0", "FW", "FR", "PW", "PR", "a.sim", "bin/"}, true, true, true, true},
        {{"/dev/ttyUSB0", "fw", "Fr", "pW", "pr", "a.sim", "bin/"}, true, true, true, true},
        {{"/dev/ttyUSB0", "NO", "FR", "PW", "NO", "a.sim", "bin/"}, false, false, true, false},
        {{"/dev/ttyUSB0", "FW", "NO", "NO", "PR", "a.sim", "bin/"}, true, false, false, false},
        {{"/dev/ttyUSB0", "PW", "PR", "FW", "FR", "a.sim", "bin/"}, false, false, false, false},
        {{"/dev/ttyUSB0", "FWX", "FR", " PW", "PR"}, false, false, false, false},
        {{"/dev/ttyUSB0", "FW"}, true, false, false, false},
    };
    // Counted from 1 and printed on failure, so that a failing row can be found in the table.
    int which = 0;
    for (const auto& c : cases) {
        UpdateArguments o = ReadOptions(c.args);
        ++which;
        EXPECT_TRUE(o.hasArguments);
        EXPECT_EQ(o.portDevice, "/dev/ttyUSB0");
        EXPECT_EQ(o.doFirmware, c.fw) << which;
        EXPECT_EQ(o.verifyFirmware, c.fr) << which;
        EXPECT_EQ(o.doProject, c.pw) << which;
        EXPECT_EQ(o.verifyProject, c.pr) << which;
    }
    UpdateArguments full = ReadOptions(cases[0].args);
    EXPECT_EQ(full.firmwareFile, "a.sim");
    EXPECT_EQ(full.projectFolder, "bin/");
    // A line that stops early still yields its flags; the file and folder after them stay empty.
    UpdateArguments short_line = ReadOptions({"/dev/ttyUSB0", "FW"});
    EXPECT_EQ(short_line.firmwareFile, "");
    EXPECT_EQ(short_line.projectFolder, "");
    EXPECT_FALSE(ReadOptions({}).hasArguments);
    // The read mode: RD in the second place only, in any case, and the new folder after it.
    for (const auto& [args, reads] : std::vector<std::pair<std::vector<std::string>, bool>>{
             {{"/dev/ttyUSB0", "RD", "new plant"}, true},
             {{"/dev/ttyUSB0", "rd", "new plant", "PW"}, true},
             {{"/dev/ttyUSB0", "NO", "RD", "PW", "PR", "a.sim", "bin/"}, false}}) {
        const UpdateArguments o = ReadOptions(args);
        EXPECT_EQ(o.readConfiguration, reads) << args[1];
        EXPECT_EQ(o.readFolder, reads ? "new plant" : "");
        // The second row carries PW in its proper fourth place and still must not write, because
        // RD wins. In the third row RD stands third, so it is ignored and PW counts.
        EXPECT_EQ(o.doProject, !reads) << "the read mode writes nothing";
    }
}

// Without arguments the larger window with the button panel waits for the user; with a firmware or
// a project write the small automatic panel shows and the sequence timer is already running.
TEST(UpdaterWindow, PanelFollowsTheCommandLine) {
    const struct {
        std::vector<std::string> args;
        QSize size;
        const char* shown_panel;
        bool sequence_timer;
    } cases[] = {
        {{}, {442, 237}, "Panel_Button", false},
        {{"/dev/ttyUSB0", "FW", "NO", "NO", "NO", "a", "b/"}, {402, 162}, "Panel_Auto", true},
        {{"/dev/ttyUSB0", "NO", "NO", "PW", "NO", "a", "b/"}, {402, 162}, "Panel_Auto", true},
    };
    for (const auto& c : cases) {
        UpdateWindow window(c.args);
        ASSERT_TRUE(window.PrepareForArguments());
        EXPECT_EQ(window.windowTitle(), "CX4810 Serial Update");
        EXPECT_EQ(window.size(), c.size);
        for (const char* panel : {"Panel_Auto", "Panel_Button"}) {
            // The window is never shown here, so isVisible() would be false for both panels;
            // isVisibleTo tells whether the panel would show along with its window.
            EXPECT_EQ(window.findChild<QWidget*>(panel)->isVisibleTo(&window),
                      std::string(panel) == c.shown_panel)
                << panel;
        }
        EXPECT_EQ(window.findChild<QTimer*>("T_Avvio_Auto")->isActive(), c.sequence_timer);
        EXPECT_EQ(window.findChild<QLabel*>("L_Version")->text(), "Ver. 1.100");
    }
}

// FR and PR ask only for verification. With neither FW nor PW there is nothing to write, so
// preparation reports the error and returns false.
TEST(UpdaterWindow, NothingToUpdateShowsTheErrorAndEnds) {
    qputenv(kAutocloseVariable, "1");  // the error box dismisses itself
    UpdateWindow window({"/dev/ttyUSB0", "NO", "FR", "NO", "PR", "a", "b/"});
    testing::internal::CaptureStdout();
    EXPECT_FALSE(window.PrepareForArguments());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error!!! No update must do into device.\n");
    // The variable belongs to the whole process, so it is cleared before later tests run.
    qunsetenv(kAutocloseVariable);
}

// ShowStatus takes the states of the init, firmware and project lines, in that order, and logs
// just the lines whose state changed. From (0, 1, 0) to (1, 3, 0) that is INIT and FIRMWARE; the
// repeated call logs nothing; (1, 7, 5) logs FIRMWARE and PROJECT.
TEST(UpdaterWindow, StatusLinesShowTextAndColourAndLogEachChange) {
    UpdateWindow window({"/dev/ttyUSB0", "FW", "FR", "PW", "PR", "a", "b/"});
    auto* init = window.findChild<QLabel*>("LInit");
    auto* firmware = window.findChild<QLabel*>("LFirm");
    auto* project = window.findChild<QLabel*>("LProj");
    // Reads the colour from the label's palette, so a colour set in another way, such as a style
    // sheet, might not be seen here.
    auto colour = [](QLabel* label) { return label->palette().color(QPalette::WindowText); };

    testing::internal::CaptureStdout();
    window.ShowStatus(0, 1, 0);
    window.ShowStatus(1, 3, 0);
    window.ShowStatus(1, 3, 0);
    window.ShowStatus(1, 7, 5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "INIT: Waiting...\nFIRMWARE: Waiting...\nPROJECT: Not Used\n"
              "INIT: OK\nFIRMWARE: Write in Progress...\n"
              "FIRMWARE: File Firmware not found\nPROJECT: Error\n");
    EXPECT_EQ(init->text(), "OK");
    EXPECT_EQ(colour(init), QColor(0, 255, 0));
    EXPECT_EQ(firmware->text(), "File Firmware not found");
    EXPECT_EQ(colour(firmware), QColor(255, 0, 0));
    EXPECT_EQ(project->text(), "Error");

    testing::internal::CaptureStdout();
    // The numbers belong to their line: protection is 3 for init, 8 for firmware and 9 for
    // project.
    window.ShowStatus(3, 8, 9);
    window.ShowStatus(3, 8, 4);  // the configuration line shows in blue while it reads back
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "INIT: PROTECTION\nFIRMWARE: PROTECTION\nPROJECT: PROTECTION\n"
              "PROJECT: Read in Progress...\n");
    EXPECT_EQ(colour(project), QColor(0, 0, 255));
    EXPECT_EQ(colour(firmware), QColor(255, 0, 0));
}

// Escape closes the window once nothing runs. While the update runs, Escape and the close box
// ask first: No lets it run on, Yes stops it where it is (nothing is left behind) and closes.
TEST(UpdaterWindow, EscapeAndCloseAskWhileTheUpdateRuns) {
    for (const bool escapeFirst : {true, false}) {
        SCOPED_TRACE(escapeFirst ? "Escape, then the close box" : "the close box, then Escape");
        UpdateWindow window({"/dev/no-such-port", "FW", "FR", "PW", "PR", "a", "b/"});
        std::vector<bool> answers = {false, true};  // No, then Yes
        std::size_t asked = 0;
        // Stands in for the question box. at() throws on a third question instead of reading past
        // the two answers.
        window.SetStopQuestion([&](QWidget*) { return answers.at(asked++); });
        ASSERT_TRUE(window.PrepareForArguments());
        window.show();
        const std::function<void()> escape = [&] { QTest::keyClick(&window, Qt::Key_Escape); };
        const std::function<void()> closeBox = [&] { window.close(); };
        // The device check waits 1.2 s for the port before it finds none.
        QTimer::singleShot(200, &window, escapeFirst ? escape : closeBox);
        // Both timers are set before RunSequence blocks and must fire within the 1.2 s device
        // check, or the questions would come when nothing runs.
        if (escapeFirst) QTimer::singleShot(400, &window, closeBox);
        testing::internal::CaptureStdout();
        window.RunSequence();
        const std::string log = testing::internal::GetCapturedStdout();
        if (escapeFirst) {
            EXPECT_EQ(asked, 2u);  // No, then Yes stopped it
            // The stop came before the device check reached its verdict, so that verdict must not
            // be logged.
            EXPECT_EQ(log.find("INIT: Device Not Found"), std::string::npos) << log;
            EXPECT_FALSE(window.isVisible());
        } else {
            EXPECT_EQ(asked, 1u);  // No: the update ran to its end
            EXPECT_NE(log.find("INIT: Device Not Found"), std::string::npos) << log;
            ASSERT_TRUE(window.isVisible());
            // The unused Yes is still in the list, so the count staying at 1 proves that no
            // question was put.
            escape();  // nothing runs now: no question
            EXPECT_EQ(asked, 1u);
            EXPECT_FALSE(window.isVisible());
        }
    }
}

// The percentage is cut, not rounded: 0x100 of 0x180 bytes is 66.7 and gives 66. Blocks are sent
// whole, so the address can pass the end: 0x180 of 0x12C would be 128 and is held at 100. An empty
// range gives 0 instead of dividing by zero.
TEST(UpdaterWindow, ProgressOfATransfer) {
    const struct {
        std::uint32_t address, start, end;
        int percent;
    } cases[] = {
        {0x4000, 0x4000, 0x4200, 0},   {0x4080, 0x4000, 0x4200, 25},
        {0x4100, 0x4000, 0x4180, 66},  {0x4200, 0x4000, 0x4200, 100},
        {0x4180, 0x4000, 0x412C, 100},  // last block past the end
        {0x4080, 0x4000, 0x4000, 0},   {0x24000, 0x4000, 0x24000, 100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProgressPercent(c.address, c.start, c.end), c.percent) << std::hex << c.address;
    }
}

// A word that is neither zero nor the accepted one means Protected, even when the port failed.
// Zero is ambiguous, as a silent device and an unopened port both read it: it is Ready with an
// answer, Protected without one on an open port, and NotFound when the port did not open.
TEST(UpdateSequence, DeviceCheckJudgesTheWordBeforeThePort) {
    const auto accepted = static_cast<std::int32_t>(kAcceptedProtection);
    const struct {
        std::int32_t word;
        int port_ok;
        bool answered;
        DeviceResult verdict;
    } cases[] = {
        {0, 1, true, DeviceResult::Ready},
        {accepted, 1, true, DeviceResult::Ready},
        {accepted ^ 1, 1, true, DeviceResult::Protected},
        {0x12345678, 1, true, DeviceResult::Protected},
        {-1, 1, false, DeviceResult::Protected},  // the read never ended
        {0, 1, false, DeviceResult::Protected},   // a device that did not answer
        {0, 0, false, DeviceResult::NotFound},    // what a port that did not open reads
        {0x12345678, 0, true, DeviceResult::Protected},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JudgeDevice(c.word, c.port_ok, c.answered), c.verdict)
            << std::hex << c.word << " " << c.port_ok << c.answered;
    }
}

// Goes through the states 0 to 9, so that a firmware part that is waiting, in progress or failed
// is shown to hold the configuration back.
TEST(UpdateSequence, ConfigurationFollowsOnlyAWholeOrUnaskedFirmware) {
    for (int firmware = 0; firmware <= 9; ++firmware) {
        EXPECT_EQ(ConfigurationMayFollow(firmware), firmware == kPartNotUsed || firmware == kPartOk)
            << firmware;
    }
}
