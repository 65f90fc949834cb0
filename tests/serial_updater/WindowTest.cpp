/*
 * Checks how the updater reads its command line and how its window behaves, from the words after
 * the port to the panel, status lines, progress bar and exit status. Command words become
 * UpdateArguments or are handed to an UpdateWindow, whose PrepareForArguments has to succeed
 * before a sequence is run. Most window tests then feed made-up status codes, progress or outcomes
 * straight into the window and read its labels back by object name. One test runs the real
 * sequence on its thread, against a port that does not exist. Captured standard output serves as
 * the log.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "localisation/UiTexts.h"
#include "serial_updater/OutcomeText.h"
#include "serial_updater/UpdateArguments.h"
#include "serial_updater/UpdateSequence.h"
#include "serial_updater/UpdateStatus.h"
#include "serial_updater/UpdateWindow.h"
#include "support/TempDir.h"

using namespace updater;
namespace fs = std::filesystem;

// Each word is compared with the one expected at its own index: FW at 1, FR at 2, PW at 3, PR at
// 4, then the image at 5 and the folder at 6. Case does not matter, but the whole word must match,
// so "FWX" and " PW" with its leading space switch nothing on. In the fifth row all four words are
// present, yet each stands in another's place and all flags stay false.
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
    // Counted from 1 and printed on failure, as the flags alone would not tell which row went
    // wrong.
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
    // A line that stops early is accepted: the places it does not reach give empty strings and
    // false flags.
    UpdateArguments short_line = ReadOptions({"/dev/ttyUSB0", "FW"});
    EXPECT_EQ(short_line.firmwareFile, "");
    EXPECT_EQ(short_line.projectFolder, "");
    EXPECT_FALSE(ReadOptions({}).hasArguments);
    // The read mode: RD in the second place only, in any case, and the new folder after it.
    for (const auto& [args, reads] : std::vector<std::pair<std::vector<std::string>, bool>>{
             {{"/dev/ttyUSB0", "RD", "new plant"}, true},
             {{"/dev/ttyUSB0", "rd", "new plant", "PW"}, true},
             {{"/dev/ttyUSB0", "NO", "RD", "PW", "PR", "a.sim", "bin/"}, false}}) {
        // In the second row PW stands at index 3, where it would normally ask for a project write,
        // but the read mode overrides it. In the third row RD stands at index 2, so it is not
        // recognised and the PW after it counts as usual.
        const UpdateArguments o = ReadOptions(args);
        EXPECT_EQ(o.readConfiguration, reads) << args[1];
        EXPECT_EQ(o.readFolder, reads ? "new plant" : "");
        EXPECT_EQ(o.doProject, !reads) << "the read mode writes nothing";
    }
}

// Without arguments the window offers its button panel and starts nothing. With a part to write it
// shows the automatic panel in another size and arms the timer for the sequence.
TEST(UpdaterWindow, PanelFollowsTheCommandLine) {
    const struct {
        std::vector<std::string> args;
        QSize size;
        const char* shown_panel;
        bool sequence_timer;
    } cases[] = {
        {{}, {442, 237}, "Panel_Button", false},
        {{"/dev/ttyUSB0", "FW", "NO", "NO", "NO", "a", "b/"}, {402, 322}, "Panel_Auto", true},
        {{"/dev/ttyUSB0", "NO", "NO", "PW", "NO", "a", "b/"}, {402, 322}, "Panel_Auto", true},
    };
    for (const auto& c : cases) {
        UpdateWindow window(c.args);
        ASSERT_TRUE(window.PrepareForArguments());
        EXPECT_EQ(window.windowTitle(), "CX4810 Serial Update");
        EXPECT_EQ(window.size(), c.size);
        // The window is never shown here, so isVisible() would be false for both panels;
        // isVisibleTo() tells whether a panel would appear once its window does.
        for (const char* panel : {"Panel_Auto", "Panel_Button"}) {
            EXPECT_EQ(window.findChild<QWidget*>(panel)->isVisibleTo(&window),
                      std::string(panel) == c.shown_panel)
                << panel;
        }
        EXPECT_EQ(window.findChild<QTimer*>("T_Avvio_Auto")->isActive(), c.sequence_timer);
        EXPECT_EQ(window.findChild<QLabel*>("L_Version")->text(), "Ver. 1.100");
    }
}

// FR and PR ask for read-backs, but with neither FW nor PW there is nothing written to compare, so
// read-backs alone count as no update and PrepareForArguments returns false.
TEST(UpdaterWindow, NothingToUpdateShowsTheErrorAndEnds) {
    qputenv(kAutocloseVariable, "1");  // the error box dismisses itself
    UpdateWindow window({"/dev/ttyUSB0", "NO", "FR", "NO", "PR", "a", "b/"});
    testing::internal::CaptureStdout();
    EXPECT_FALSE(window.PrepareForArguments());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error!!! No update must do into device.\n");
    // The variable belongs to the whole process and would otherwise reach the tests that run after
    // this one.
    qunsetenv(kAutocloseVariable);
}

// The three codes are for device, firmware and project, and each line has its own numbering: 0
// reads "Waiting..." for the device but "Not Used" for the project. A line is logged when its code
// differs from the last one shown. The first call logs all three, the repeated call none, and the
// fourth leaves out INIT because it stays at 1.
TEST(UpdaterWindow, StatusLinesShowTextAndColourAndLogEachChange) {
    UpdateWindow window({"/dev/ttyUSB0", "FW", "FR", "PW", "PR", "a", "b/"});
    auto* init = window.findChild<QLabel*>("LInit");
    auto* firmware = window.findChild<QLabel*>("LFirm");
    auto* project = window.findChild<QLabel*>("LProj");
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
    window.ShowStatus(3, 8, 9);
    window.ShowStatus(3, 8, 4);  // the configuration line shows in blue while it reads back
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "INIT: PROTECTION\nFIRMWARE: PROTECTION\nPROJECT: PROTECTION\n"
              "PROJECT: Read in Progress...\n");
    EXPECT_EQ(colour(project), QColor(0, 0, 255));
    EXPECT_EQ(colour(firmware), QColor(255, 0, 0));
}

// The sequence runs on its own thread: RunSequence returns at once and the window takes input
// meanwhile. Escape, Close and the close box ask first while it runs: No lets it run on, Yes stops
// it where it is (nothing is left behind) and closes; the program then ends "stopped" (4). Once it
// has ended, the window stays, with the reason under the bar, and closes without a question.
TEST(UpdaterWindow, EscapeCloseAndTheCloseBoxAskWhileTheUpdateRuns) {
    const std::function<void(UpdateWindow&)> escape = [](UpdateWindow& w) {
        QTest::keyClick(&w, Qt::Key_Escape);
    };
    const std::function<void(UpdateWindow&)> closeButton = [](UpdateWindow& w) {
        QTest::mouseClick(w.findChild<QPushButton*>("Btn_Close"), Qt::LeftButton);
    };
    const std::function<void(UpdateWindow&)> closeBox = [](UpdateWindow& w) { w.close(); };
    const struct {
        const char* name;
        std::function<void(UpdateWindow&)> first, second;
        bool stopped;
    } cases[] = {
        {"Escape (No), then Close (Yes)", escape, closeButton, true},
        {"Close (No), then the close box (Yes)", closeButton, closeBox, true},
        {"the close box (No), the update runs to its end", closeBox, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateWindow window({"/dev/no-such-port", "FW", "FR", "PW", "PR", "a", "b/"});
        std::vector<bool> answers = {false, true};  // No, then Yes
        std::size_t asked = 0;
        // Stands in for the question box, so nothing blocks on a user. The count shows whether a
        // question was put at all, and at() throws if one more is asked than there are answers.
        window.SetStopQuestion([&](QWidget*) { return answers.at(asked++); });
        ASSERT_TRUE(window.PrepareForArguments());
        window.show();
        // The spy has to exist before the run starts, or an end that came early would go
        // unrecorded.
        QSignalSpy ended(&window, &UpdateWindow::SequenceEnded);
        testing::internal::CaptureStdout();
        window.RunSequence();
        // The device check waits 1.2 s for the boot loader before it finds no port.
        ASSERT_TRUE(window.SequenceRunning()) << "RunSequence waits for nothing";
        c.first(window);
        EXPECT_EQ(asked, 1u);
        EXPECT_TRUE(window.isVisible()) << "No lets the update run on";
        if (c.second) c.second(window);
        // wait() runs the event loop and counts only signals that arrive during the call, so the
        // clicks above must be finished while the device check is still waiting.
        ASSERT_TRUE(ended.wait(10000)) << "the sequence did not end";
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(window.Outcome());
        if (c.stopped) {
            EXPECT_EQ(asked, 2u);
            EXPECT_FALSE(window.isVisible());
            EXPECT_EQ(window.Outcome()->device.kind, OutcomeKind::Stopped);
            EXPECT_EQ(window.ExitStatus(), 4);
            // The stop arrives during the device check's wait, so the sequence ends before it
            // could report a missing port.
            EXPECT_EQ(log.find("INIT: Device Not Found"), std::string::npos) << log;
        } else {
            EXPECT_EQ(window.Outcome()->device.kind, OutcomeKind::PortNotOpened);
            EXPECT_EQ(window.ExitStatus(), 5);
            EXPECT_NE(log.find("INIT: Device Not Found"), std::string::npos) << log;
            ASSERT_TRUE(window.isVisible());
            const QString reason = window.findChild<QLabel*>("L_Reason")->text();
            EXPECT_TRUE(reason.startsWith("The port /dev/no-such-port cannot be opened: "))
                << reason.toStdString();
            escape(window);  // nothing runs now: no question
            EXPECT_EQ(asked, 1u);
            EXPECT_FALSE(window.isVisible());
        }
        // The status in the log must equal the exit status, 4 when stopped and 5 for the port, and
        // in the last case it must still do so after the window was closed.
        EXPECT_NE(log.find("OUTCOME: status=" + std::to_string(window.ExitStatus())),
                  std::string::npos)
            << log;
    }
}

// What the window shows of an outcome, in the configurator's language: the reason under the
// bar, "will not run" right after a part's "Waiting...", the port and the folder at the top;
// the status lines keep the system's words.
TEST(UpdaterWindow, OutcomeIsShownInTheConfiguratorsLanguage) {
    for (const std::string language : {"English", "Deutsch", "Italiano"}) {
        SCOPED_TRACE(language);
        tessel::UiTextTable texts;
        std::string name = language;
        tessel::LoadLanguage(texts, fs::path(TESSEL_SOURCE_DIR) / "assets/LANGUAGE", name);
        UpdateWindow window({"/dev/ttyUSB3", "FW", "FR", "PW", "PR", "a.sim", "/p/demo/bin/"},
                            texts);
        ASSERT_TRUE(window.PrepareForArguments());
        // PrepareForArguments has armed this timer; it is stopped so that no real sequence can
        // replace the outcome made up below.
        window.findChild<QTimer*>("T_Avvio_Auto")->stop();
        SequenceOutcome outcome;
        outcome.port = "/dev/ttyUSB3";
        outcome.device = {PartName::Device, OutcomeKind::Ready, Step::Check};
        outcome.firmware = {PartName::Firmware, OutcomeKind::NoAnswer, Step::Write, 0x4200, 3};
        outcome.configuration = {PartName::Configuration, OutcomeKind::NotReached};
        // Captured and dropped, merely to keep the status log out of the test's own output.
        testing::internal::CaptureStdout();
        window.ShowStatus(kInitOk, kPartError, kPartWaiting);
        window.ShowOutcome(outcome);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(window.findChild<QLabel*>("L_Reason")->text().toStdString(),
                  ReasonText(outcome, texts));
        EXPECT_EQ(window.findChild<QLabel*>("LProj")->text(), "Waiting...");
        EXPECT_EQ(window.findChild<QLabel*>("LFirm")->text(), "Error");
        auto* status = window.findChild<QLabel*>("LProj");
        auto* note = window.findChild<QLabel*>("L_Proj_Note");
        EXPECT_TRUE(note->isVisibleTo(&window));
        EXPECT_EQ(note->text().toStdString(), texts[tessel::Text::NotRunNote]);
        // The note shares the row with the status label, so it must begin to the right of where
        // "Waiting..." ends, measured in that label's font.
        EXPECT_GT(note->x(), status->x() + status->fontMetrics().horizontalAdvance("Waiting..."));
        // The firmware part did run and failed, so it gets no "will not run" note.
        EXPECT_FALSE(window.findChild<QLabel*>("L_Firm_Note")->isVisibleTo(&window));
        EXPECT_TRUE(window.findChild<QLabel*>("L_Port")->text().endsWith("/dev/ttyUSB3"));
        EXPECT_TRUE(window.findChild<QLabel*>("L_Folder")->toolTip().endsWith("/p/demo/bin/"));
        EXPECT_EQ(window.findChild<QPushButton*>("Btn_Close")->text().toStdString(),
                  texts[tessel::Text::UpdaterCloseButton]);
        if (language != "English") {
            // The comparisons above use the same table as the window and would also pass if it had
            // stayed English; this one notices a language that was not loaded.
            EXPECT_NE(texts[tessel::Text::NotRunNote], "will not run") << "translated";
        }
    }
}

// While a block is tried again, or the device has kept silent for a while, the line under the bar
// says so; a block done clears it.
TEST(UpdaterWindow, TheBarNeverStandsStillWithoutAWord) {
    UpdateWindow window({"/dev/ttyUSB0", "FW", "FR", "PW", "PR", "a", "b/"});
    auto* reason = window.findChild<QLabel*>("L_Reason");
    TransferProgress progress;
    progress.start = 0x4000;
    progress.end = 0x4400;
    progress.address = 0x4200;
    window.ShowProgress(progress);
    EXPECT_EQ(reason->text(), "");
    // 0x200 of 0x400 bytes are done, which makes 50 percent.
    EXPECT_EQ(window.findChild<QProgressBar*>("GPB")->value(), 50);
    // Silence of exactly kQuietNotice is already enough for the notice.
    progress.sinceProgress = kQuietNotice;
    window.ShowProgress(progress);
    EXPECT_EQ(reason->text(), "Waiting for the device to answer at 0x004200 ...");
    // The silence is still set here, so this also shows that a retry's message goes before the
    // waiting one. The 2 counts the tries that failed, hence "try 3" in the text.
    progress.retrying = {2, TryFault::Silence};
    window.ShowProgress(progress);
    EXPECT_EQ(reason->text(), "No answer at 0x004200: trying again (try 3 of at most 9).");
    progress.retrying = {};
    progress.sinceProgress = {};
    progress.address = 0x4280;
    window.ShowProgress(progress);
    EXPECT_EQ(reason->text(), "");
}

// The percentage is rounded down and kept at 100 or below: 0x100 of 0x180 is 66.7 and gives 66,
// while 0x180 of 0x12C would be 128 and gives 100. An empty range, where start equals end, gives 0
// instead of dividing by zero.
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
