// The serial update dialog: port list, pages, and the command line it starts the updater with.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "device_update/ExeName.h"
#include "device_update/PortAccessMessage.h"
#include "device_update/SerialUpdateDialog.h"
#include "device_update/UpdateTestSupport.h"
#include "platform/CommandLine.h"
#include "platform/Paths.h"
#include "platform/PrivateFile.h"
#include "platform/SystemFile.h"
#include "serial_updater/OutcomeLine.h"
#include "serial_updater/OutcomeText.h"
#include "serial_updater/UpdateArguments.h"
#include "support/UpdaterEndings.h"

namespace tessel::testing {
namespace {

using platform::PortAccess;
using platform::PortInfo;

// Drives the serial update dialog without real ports or a real updater. The fixture hands the
// dialog a port lister that reads the test's own list and a starter that records the program and
// its command line instead of running them. A test sets the list, has the dialog fill itself
// through FillControls or a showing, turns to page 2 and starts the updater, then looks at the
// recorded starts and at the error boxes collected by the prompts. Both records only grow, so a
// test that starts more than once clears them between runs.
class SerialDialogTest : public UpdateDialogTest {
  protected:
    SerialDialogTest() : dialog(state, prompts, Recorder(), nullptr, [this] { return ports; }) {}

    // The arguments stand in the order of the words on the updater's command line: write firmware,
    // read it back, write configuration, read it back.
    void Tick(bool fw, bool fr, bool pw, bool pr) {
        Child<QCheckBox>(dialog, "CB_Firmware")->setChecked(fw);
        Child<QCheckBox>(dialog, "CB_Read_Firm")->setChecked(fr);
        Child<QCheckBox>(dialog, "CB_Conf")->setChecked(pw);
        Child<QCheckBox>(dialog, "CB_Read_Conf")->setChecked(pr);
    }
    // One control stands for its page. isVisibleTo asks whether the control would show if the
    // dialog did, so this also answers for a dialog that was never shown.
    bool OnPage1() { return Child<QComboBox>(dialog, "CB_Com")->isVisibleTo(&dialog); }
    bool OnPage2() { return Child<QPushButton>(dialog, "Btn_Update")->isVisibleTo(&dialog); }
    QStringList ListedPorts() {
        QStringList names;
        auto* combo = Child<QComboBox>(dialog, "CB_Com");
        for (int i = 0; i < combo->count(); ++i) names << combo->itemText(i);
        return names;
    }

    // Declared before the dialog, so it is built first and destroyed last; the lister reads it
    // through the fixture at each call. Changing it does nothing to the combo box until
    // FillControls or the rescan button asks again.
    std::vector<PortInfo> ports{{"ttyUSB0", "/dev/ttyUSB0"}};
    SerialUpdateDialog dialog;
};

// One dialog runs through all the rows without being refilled, so this also shows that a start
// leaves nothing behind that alters the next command line.
TEST_F(SerialDialogTest, CommandLineCarriesTheTickedBoxesInTheirPlaces) {
    const std::string master = platform::PathToUtf8(state.MasterDir / "sim4810.sim");
    // Appending an empty name gives the path a trailing separator, and the updater is expected to
    // get the folder in that form.
    const std::string bin = platform::PathToUtf8(state.Active.Folder() / "bin" / "");
    struct Case {
        bool fw, fr, pw, pr;
        const char* words;
    };
    // An unticked box gives NO in its own place instead of dropping out, so the paths stay at the
    // same argument positions. A read-back box counts even without its write box: false, true,
    // true, true gives NO FR PW PR.
    const Case cases[] = {
        {true, true, true, true, "FW FR PW PR"},  {false, false, false, false, "NO NO NO NO"},
        {false, true, true, true, "NO FR PW PR"}, {true, false, true, false, "FW NO PW NO"},
        {true, true, false, true, "FW FR NO PR"}, {false, false, true, true, "NO NO PW PR"},
    };
    dialog.FillControls();
    dialog.GoToUpdatePage();
    for (const Case& c : cases) {
        // The recorder appends, so without this the size check below would fail from the second
        // row on.
        started.clear();
        Tick(c.fw, c.fr, c.pw, c.pr);
        dialog.StartUpdater();
        ASSERT_EQ(started.size(), 1u) << c.words;
        EXPECT_EQ(started[0].program, ExecutablePath(appDir(), "Ser_4810_Update"));
        // For the row true, false, true, false the line is /dev/ttyUSB0 FW NO PW NO followed by
        // the two paths. The paths are quoted because the program folder has a space in its name;
        // the port goes unquoted.
        EXPECT_EQ(started[0].commandLine.toStdString(),
                  "/dev/ttyUSB0 " + std::string(c.words) + " \"" + master + "\" \"" + bin + "\"");
        EXPECT_TRUE(OnPage2()) << "the dialog stays on page 2 after the updater ended";
    }
    // The errors are not cleared in the loop, so this one check covers the starts of all the rows.
    EXPECT_TRUE(prompts.errors.empty());
}

// Numbers inside names compare as numbers: ttyUSB2 comes before ttyUSB10, where a plain text
// comparison would put ttyUSB10 first.
TEST_F(SerialDialogTest, PortsAreListedInNameOrderAndTheFirstIsChosen) {
    ports = {{"ttyUSB10", "/dev/ttyUSB10"}, {"ttyS0", "/dev/ttyS0"}, {"ttyUSB2", "/dev/ttyUSB2"}};
    dialog.FillControls();
    EXPECT_EQ(ListedPorts(), QStringList({"ttyS0", "ttyUSB2", "ttyUSB10"}));
    EXPECT_EQ(Child<QComboBox>(dialog, "CB_Com")->currentText(), "ttyS0");

    // The button rescans; the updater gets the system location of the chosen port.
    ports = {{"ttyACM3", "/dev/ttyACM3"}, {"ttyACM1", "/dev/ttyACM1"}};
    Child<QToolButton>(dialog, "Btn_COM_List")->click();
    EXPECT_EQ(ListedPorts(), QStringList({"ttyACM1", "ttyACM3"}));
    // Index 1 counts in the sorted list, so it means ttyACM3, which the lister returned first. A
    // dialog that looked the location up by the lister's order would pass /dev/ttyACM1 here.
    Child<QComboBox>(dialog, "CB_Com")->setCurrentIndex(1);
    dialog.GoToUpdatePage();
    dialog.StartUpdater();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(started[0].commandLine.startsWith("/dev/ttyACM3 FW "));
}

TEST_F(SerialDialogTest, NoPortRefusesNextAndStaysOnPage1) {
    ports.clear();
    dialog.FillControls();
    EXPECT_EQ(Child<QComboBox>(dialog, "CB_Com")->currentText(), "");
    Child<QPushButton>(dialog, "Btn_Next")->click();
    // Comparing the whole vector checks the text and also that there was exactly one box.
    EXPECT_EQ(prompts.errors, std::vector<QString>{NumberedText(89)});
    EXPECT_TRUE(OnPage1());
    EXPECT_FALSE(OnPage2());
}

TEST_F(SerialDialogTest, ShowingAgainReturnsToPage1WithFreshPortsAndKeptBoxes) {
    dialog.FillControls();
    for (const char* name : {"CB_Firmware", "CB_Read_Firm", "CB_Conf", "CB_Read_Conf"})
        EXPECT_TRUE(Child<QCheckBox>(dialog, name)->isChecked()) << name << " starts ticked";
    dialog.GoToUpdatePage();
    ASSERT_TRUE(OnPage2());
    // Two boxes change from their ticked start and two keep it, so a showing that reset the boxes
    // would be caught at CB_Firmware and CB_Read_Conf.
    Tick(false, true, true, false);

    ports = {{"ttyUSB1", "/dev/ttyUSB1"}, {"ttyUSB0", "/dev/ttyUSB0"}};
    dialog.show();  // the showing runs FillControls
    EXPECT_TRUE(OnPage1());
    EXPECT_FALSE(OnPage2());
    EXPECT_EQ(ListedPorts(), QStringList({"ttyUSB0", "ttyUSB1"}));
    // The new first entry is ttyUSB0, although the lister returned ttyUSB1 first.
    EXPECT_EQ(Child<QComboBox>(dialog, "CB_Com")->currentIndex(), 0);
    EXPECT_FALSE(Child<QCheckBox>(dialog, "CB_Firmware")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(dialog, "CB_Read_Firm")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(dialog, "CB_Conf")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(dialog, "CB_Read_Conf")->isChecked());
    dialog.hide();
}

TEST_F(SerialDialogTest, PagesPlaceTheirControlsWhereTheUserExpectsThem) {
    const Place page1[] = {{"L_Steps1", 16, 75},      {"L_Steps2", 36, 93},  {"L_Steps3", 36, 112},
                           {"L_Steps4", 36, 131},     {"L_Steps5", 36, 176}, {"CB_Com", 54, 151},
                           {"Btn_COM_List", 209, 148}};
    EXPECT_EQ(dialog.size(), QSize(350, 233));
    dialog.FillControls();
    ExpectShownAt(dialog, page1);
    dialog.GoToUpdatePage();
    ExpectShownAt(dialog, kOptionsPage);
    ExpectHidden(dialog, page1);
    for (const char* name : {"Btn_Cancel", "Btn_Next"})
        EXPECT_FALSE(Child<QWidget>(dialog, name)->isVisibleTo(&dialog)) << name;
    // Back where Cancel was, Execute ending where Next ended.
    EXPECT_EQ(Child<QWidget>(dialog, "Btn_Back")->geometry(), QRect(16, 5, 100, 28));
    // Execute runs from 126 to 126 + 208 = 334, which leaves 16 to the dialog's width of 350, the
    // same margin as to the left of Back.
    EXPECT_EQ(Child<QWidget>(dialog, "Btn_Update")->geometry(), QRect(126, 5, 208, 28));
}

// Return in the port field or on the focused Next goes to page 2, where Execute is the default;
// with the setting to jump on Enter, Return in the port field moves to the next control.
TEST_F(SerialDialogTest, ReturnGoesOnFromThePortFieldAndTheFocusedNext) {
    QLineEdit* port = Child<QComboBox>(dialog, "CB_Com")->lineEdit();
    auto* next = Child<QPushButton>(dialog, "Btn_Next");
    // The element type is spelled out because the two pointers have different types, from which
    // none could be deduced. Each pass opens the dialog anew, which brings it back to page 1.
    for (QWidget* focused : std::initializer_list<QWidget*>{port, next}) {
        dialog.open();
        focused->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focused, Qt::Key_Return);
        EXPECT_TRUE(OnPage2()) << focused->objectName().toStdString();
        EXPECT_TRUE(Child<QPushButton>(dialog, "Btn_Update")->isDefault());
        dialog.reject();
    }
    // Set long after the dialog was built, so the dialog must read the setting from the shared
    // state later than in its constructor.
    state.JumpFieldOnEnter = true;
    dialog.open();
    port->setFocus(Qt::TabFocusReason);
    QTest::keyClick(port, Qt::Key_Return);
    EXPECT_TRUE(OnPage1());
    EXPECT_EQ(dialog.focusWidget(), Child<QToolButton>(dialog, "Btn_COM_List"));
    dialog.reject();
}

// Back on page 2 returns to page 1 with the port and the options as they were.
TEST_F(SerialDialogTest, BackReturnsToThePortKeepingItAndTheOptions) {
    auto* port = Child<QComboBox>(dialog, "CB_Com");
    dialog.open();
    // This port is not in the list, so a Back that chose from the list again would lose it.
    port->setEditText("/dev/ttyS9");
    QTest::keyClick(port->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(OnPage2());
    Child<QCheckBox>(dialog, "CB_Read_Conf")->setChecked(false);
    auto* back = Child<QPushButton>(dialog, "Btn_Back");
    // Execute is the default button on this page, so Return has to act on the focused Back
    // instead.
    back->setFocus(Qt::TabFocusReason);
    QTest::keyClick(back, Qt::Key_Return);
    EXPECT_TRUE(OnPage1());
    EXPECT_FALSE(back->isVisibleTo(&dialog));
    EXPECT_EQ(port->currentText(), "/dev/ttyS9");
    EXPECT_EQ(dialog.focusWidget(), port);
    EXPECT_TRUE(Child<QPushButton>(dialog, "Btn_Next")->isDefault());
    port->lineEdit()->selectAll();  // as after a port that is not there
    QTest::keyClick(port->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(OnPage2());
    EXPECT_FALSE(Child<QCheckBox>(dialog, "CB_Read_Conf")->isChecked());
    dialog.reject();
}

// A port that is not there (or is no serial device) is reported, and the dialog goes back to
// page 1 with the port's text selected, to be typed or chosen again.
TEST_F(SerialDialogTest, PortThatIsNotThereLeadsBackToThePortField) {
    for (const PortAccess::Outcome outcome : {PortAccess::Missing, PortAccess::NotADevice}) {
        // The last argument replaces the check of the port. It answers with the row's outcome for
        // whatever path it is given, so no device is touched.
        SerialUpdateDialog checking(
            state, prompts, Recorder(), nullptr, [this] { return ports; },
            [&](const std::string&) {
                return PortAccess{outcome, "", ""};
            });
        auto* port = Child<QComboBox>(checking, "CB_Com");
        checking.open();
        port->setEditText("/dev/ttyUSB7");
        QTest::keyClick(port->lineEdit(), Qt::Key_Return);
        // From here on only what Execute reports is counted.
        prompts.errors.clear();
        // A check box does not use Return itself, so the key reaches the dialog, which presses its
        // default button.
        QTest::keyClick(Child<QCheckBox>(checking, "CB_Firmware"), Qt::Key_Return);  // Execute
        EXPECT_EQ(prompts.errors.size(), 1u);
        EXPECT_TRUE(started.empty());
        EXPECT_TRUE(Child<QComboBox>(checking, "CB_Com")->isVisibleTo(&checking));
        EXPECT_EQ(checking.focusWidget(), port);
        // The whole text is selected, so typing replaces the port.
        EXPECT_EQ(port->lineEdit()->selectedText(), "/dev/ttyUSB7");
        checking.reject();
    }
}

TEST_F(SerialDialogTest, CaptionsAndHintsComeFromTheirTexts) {
    const Caption captions[] = {
        {"L_SW_Desc", 74, -1},
        {"L_Steps1", 75, -1},
        {"L_Steps5", 79, -1},
        {"Btn_COM_List", -1, 80},
        {"L_Options", 81, -1},
        {"CB_Firmware", 82, 336},
        {"CB_Read_Firm", 83, 337},
        {"CB_Conf", 84, 338},
        {"CB_Read_Conf", 85, 339},
        {"Btn_Cancel", 86, 334},
        {"Btn_Next", 87, 335},
        {"Btn_Update", 88, 340},
        {"Btn_Back", 519, 520},
        {"CB_Com", -1, 333},
        {"Btn_Read", TextNumber(Text::ReadFromDevice), TextNumber(Text::ReadFromDeviceHint)},
    };
    // The texts are looked up again at each ApplyTexts, so a change of language reaches a dialog
    // that already exists. The product code beside it does not come from this table.
    state.UiTexts.items[74] = "Serial, translated";
    dialog.ApplyTexts();
    EXPECT_EQ(dialog.windowTitle(), NumberedText(73));
    EXPECT_EQ(Child<QLabel>(dialog, "L_SW_Code")->text(), "CX4810");
    EXPECT_EQ(Child<QLabel>(dialog, "L_SW_Desc")->text(), "Serial, translated");
    // Puts back the numbered form, which the L_SW_Desc row expects.
    state.UiTexts.items[74] = "#74";
    dialog.ApplyTexts();
    ExpectCaptions(dialog, captions);
}

TEST_F(SerialDialogTest, CancelClosesTheDialog) {
    dialog.show();
    Child<QPushButton>(dialog, "Btn_Cancel")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// A port that is not listed, a pseudo-terminal or a stable name, is typed; a bare name stands for
// a device under /dev, and a listed port's name for its location. A typed path that the updater's
// command line cannot carry is refused before anything starts.
TEST_F(SerialDialogTest, TypedPortReachesTheUpdaterAsADevicePath) {
    // On Windows the text is trimmed but keeps its case, and gets the device prefix unless it has
    // one; COM10 and above can only be opened with that prefix. Elsewhere a relative name such as
    // pts/3 goes under /dev, and an absolute path stays as it is.
    const std::pair<QString, std::string> cases[] = {
#ifdef _WIN32
        {"COM7", R"(\\.\COM7)"},
        {" com12 ", R"(\\.\com12)"},
        {R"(\\.\COM3)", R"(\\.\COM3)"},
#else
        {"/dev/pts/7", "/dev/pts/7"},
        {"pts/3", "/dev/pts/3"},
        {"ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0",
         "/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0"},
#endif
    };
    ports = {{"ttyS0", "/dev/ttyS0"}, {"ttyUSB0", "/dev/ttyUSB0"}};
    for (const auto& [typed, device] : cases) {
        started.clear();
        dialog.FillControls();
        Child<QComboBox>(dialog, "CB_Com")->setEditText(typed);
        dialog.GoToUpdatePage();
        dialog.StartUpdater();
        ASSERT_EQ(started.size(), 1u) << typed.toStdString();
        // The space and FW after the device make sure the path ends there: /dev/pts/7 would not
        // match a line that begins with /dev/pts/70.
        EXPECT_TRUE(started[0].commandLine.startsWith(QString::fromStdString(device + " FW ")))
            << started[0].commandLine.toStdString();
    }
    dialog.FillControls();
    // The port stands unquoted on the command line, so the space would split it into two arguments
    // and shift those after it.
    Child<QComboBox>(dialog, "CB_Com")->setEditText("/dev/my port");
    dialog.GoToUpdatePage();
    started.clear();
    dialog.StartUpdater();
    EXPECT_TRUE(started.empty());
    // Nothing cleared the errors since the test began, so the count also shows that the accepted
    // ports raised none.
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_TRUE(prompts.errors[0].contains("/dev/my port")) << prompts.errors[0].toStdString();
}

// Before the updater starts, the port is checked for this user; a refusal is told once, with
// what to do, and nothing starts.
TEST_F(SerialDialogTest, PortThisUserMayNotOpenIsReportedAndNothingStarts) {
    // Both are captured by reference and outlive the dialog: each row sets the answer for the next
    // check, and the path asked about is kept for comparison.
    PortAccess access;
    std::string checked;
    SerialUpdateDialog checking(
        state, prompts, Recorder(), nullptr, [this] { return ports; },
        [&](const std::string& device) {
            checked = device;
            return access;
        });
    // Without a known name the command shows $USER, which the user's shell fills in.
    const std::string user =
        platform::CurrentUserName().empty() ? "$USER" : platform::CurrentUserName();
    struct Case {
        PortAccess access;
        std::string message;  // empty: the updater starts
    };
    // The texts show where their places are filled.
    for (const int i : {450, 451, 453, 454, 518}) state.UiTexts.items[i] += " %1";
    // This text takes two values, the port and the system's own message, as in #455 /dev/ttyUSB0
    // (Input/output error).
    state.UiTexts.items[455] += " %1 (%2)";
    // A refusal with a known group names the group and the command to join it; with no group it
    // gives text 452 and no command.
    const Case cases[] = {
        {{PortAccess::PermissionDenied, "dialout", ""},
         "#450 /dev/ttyUSB0\n#451 dialout\n\nsudo adduser " + user + " dialout"},
        {{PortAccess::PermissionDenied, "", ""}, "#450 /dev/ttyUSB0\n#452"},
        {{PortAccess::Missing, "", ""}, "#453 /dev/ttyUSB0"},
        {{PortAccess::NotADevice, "", ""}, "#454 /dev/ttyUSB0"},
        {{PortAccess::InUse, "", ""}, "#518 /dev/ttyUSB0"},
        {{PortAccess::Failed, "", "Input/output error"}, "#455 /dev/ttyUSB0 (Input/output error)"},
        {{PortAccess::Open, "", ""}, ""},
    };
    checking.FillControls();
    checking.GoToUpdatePage();
    for (const Case& c : cases) {
        started.clear();
        prompts.errors.clear();
        access = c.access;
        // Called directly, so it does not matter that a missing port has sent the dialog back to
        // page 1 in an earlier row.
        checking.StartUpdater();
        // The check gets the port's location, not the name ttyUSB0 that the list shows.
        EXPECT_EQ(checked, "/dev/ttyUSB0");
        if (c.message.empty()) {
            EXPECT_EQ(started.size(), 1u);
            EXPECT_TRUE(prompts.errors.empty());
        } else {
            EXPECT_TRUE(started.empty()) << c.message;
            EXPECT_EQ(prompts.errors, std::vector<QString>{QString::fromStdString(c.message)});
        }
    }
}

// Installed, the updater lives in the install's helper folder unless one stands beside the
// configurator.
TEST_F(SerialDialogTest, UpdaterIsFoundBesideTheProgramOrInTheHelperFolder) {
    const auto helpers = dir.path() / "libexec";
    std::filesystem::create_directories(helpers);
    const std::string updater = std::string("Ser_4810_Update") + platform::ExecutableSuffix();
    std::filesystem::remove(appDir() / updater);
    std::filesystem::remove(appDir() / (std::string("Lanflash") + platform::ExecutableSuffix()));
    WriteFile(helpers / updater, "#!/bin/sh\n");
    const std::vector<std::filesystem::path> folders = {appDir(), helpers};
    EXPECT_EQ(FindProgram(folders, "Ser_4810_Update"), ExecutablePath(helpers, "Ser_4810_Update"));
    WriteFile(appDir() / updater, "#!/bin/sh\n");
    EXPECT_EQ(FindProgram(folders, "Ser_4810_Update"), ExecutablePath(appDir(), "Ser_4810_Update"));
    EXPECT_EQ(FindProgram(folders, "Lanflash"), ExecutablePath(appDir(), "Lanflash"))
        << "a missing program is named beside the configurator";
}

// "Read from device": the updater's read mode into a folder beside PROJECTS. A configuration it
// left there closes the dialog and waits for the main window; nothing left is an error box, and a
// stale folder of an earlier read never counts.
TEST_F(SerialDialogTest, ReadFromDeviceHandsTheFolderTheUpdaterFilledToTheMainWindow) {
    const std::filesystem::path folder = dialog.ReadFolder();
    EXPECT_EQ(folder, state.ProjectsDir.parent_path() /
                          (".read-from-device-" + std::to_string(platform::ProcessId())))
        << "a folder of this configurator's own, beside PROJECTS";
    const struct {
        const char* what;
        bool stale;      // a folder of an earlier read is there before the updater starts
        bool readsSome;  // the updater leaves a configuration
    } cases[] = {{"read", true, true}, {"nothing read", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        started.clear();
        prompts.errors.clear();
        const auto put = [](const std::filesystem::path& file, const char* bytes) {
            std::filesystem::create_directories(file.parent_path());
            WriteFile(file, bytes);
        };
        if (c.stale) put(folder / "ParGen.xml", "stale");
        // Runs inside the recorded start, between the dialog's clearing of the folder and its look
        // at what was read, just where the real updater would write.
        onStart = [&] {
            EXPECT_FALSE(std::filesystem::exists(folder)) << "the stale folder went first";
            if (c.readsSome) put(folder / "bin" / "bank.bin", "image");
        };
        dialog.FillControls();
        // The first pass ends with Accepted; without this reset the second would find that result
        // still standing.
        dialog.setResult(QDialog::Rejected);
        dialog.ReadFromDevice();
        ASSERT_EQ(started.size(), 1u);
        // The read mode has RD and the quoted folder in place of the four box words and the two
        // paths.
        EXPECT_EQ(started[0].commandLine.toStdString(),
                  "/dev/ttyUSB0 RD \"" + platform::PathToUtf8(folder) + "\"");
        const auto read = dialog.TakeReadFolder();
        EXPECT_EQ(read.has_value(), c.readsSome);
        EXPECT_EQ(dialog.result(), c.readsSome ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(prompts.errors.size(), c.readsSome ? 0u : 1u);
        if (!c.readsSome) {
            EXPECT_EQ(prompts.errors[0], NumberedText(TextNumber(Text::NothingReadFromDevice)));
            EXPECT_FALSE(std::filesystem::exists(folder));
        }
        // Taking the folder empties the dialog's hold on it, so a second call gives nothing, as
        // does a call after a failed read.
        EXPECT_FALSE(dialog.TakeReadFolder()) << "handed over once";
        // Removes the bank.bin of the first pass, so that the second starts with nothing but its
        // own stale file.
        std::filesystem::remove_all(folder);
    }
}

// Before the updater starts, it and the images it is to send are looked at: the first that is
// missing is named with its path and the system's reason, and nothing starts. An image whose part
// is not ticked is not needed.
TEST_F(SerialDialogTest, WhatTheUpdateNeedsIsNamedBeforeAnythingStarts) {
    namespace fs = std::filesystem;
    const fs::path updater =
        appDir() / (std::string("Ser_4810_Update") + platform::ExecutableSuffix());
    const fs::path firmware = state.MasterDir / "sim4810.sim";
    const fs::path bank = state.Active.Folder() / "bin" / "bank.bin";
    const struct {
        const char* what;
        fs::path removed;
        bool firmwareTicked;
        Text message;  // none (NewOk): the updater starts
    } cases[] = {
        {"no updater", updater, true, Text::SerialUpdaterMissing},
        {"no firmware image", firmware, true, Text::FirmwareImageMissing},
        {"no firmware image, firmware not ticked", firmware, false, Text::NewOk},
        {"no bank.bin", bank, true, Text::ConfigurationImageMissing},
    };
    // The system's own reason for a file that is not there ("No such file or directory" on
    // Linux, "File not found" on Windows).
    const std::string missingReason = platform::WhyNotReadable(appDir() / "not-there.bin");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutUpdateFiles();
        fs::remove(c.removed);
        started.clear();
        prompts.errors.clear();
        state.UiTexts.items[TextNumber(c.message)] =
            "#" + std::to_string(TextNumber(c.message)) + " %1 (%2)";
        dialog.FillControls();
        dialog.GoToUpdatePage();
        Tick(c.firmwareTicked, true, true, true);
        dialog.StartUpdater();
        if (c.message == Text::NewOk) {
            EXPECT_EQ(started.size(), 1u);
            EXPECT_TRUE(prompts.errors.empty());
            continue;
        }
        EXPECT_TRUE(started.empty());
        ASSERT_EQ(prompts.errors.size(), 1u);
        EXPECT_EQ(prompts.errors[0].toStdString(), "#" + std::to_string(TextNumber(c.message)) +
                                                       " " + platform::ShownPath(c.removed) + " (" +
                                                       missingReason + ")");
    }
}

// An updater that cannot be started after all, or that crashes, is told; one that ran to its end
// shows its own outcome. A read that did not run says why instead of "nothing read".
TEST_F(SerialDialogTest, UpdaterThatDidNotRunToItsEndIsTold) {
    using Ending = platform::ProgramOutcome::Ending;
    for (const Text text : {Text::SerialUpdaterMissing, Text::HelperProgramCrashed})
        state.UiTexts.items[static_cast<std::size_t>(TextNumber(text))] += " %1 (%2)";
    const std::string updater = platform::ShownPath(
        appDir() / (std::string("Ser_4810_Update") + platform::ExecutableSuffix()));
    const struct {
        platform::ProgramOutcome outcome;
        std::optional<Text> told;
    } cases[] = {
        {{Ending::Exited, 4, {}, {}}, std::nullopt},
        {{Ending::StillRunning, 0, {}, {}}, std::nullopt},
        {{Ending::NotStarted, 0, {}, "Exec format error"}, Text::SerialUpdaterMissing},
        {{Ending::Crashed, 0, {}, "Process crashed"}, Text::HelperProgramCrashed},
    };
    for (const auto& c : cases) {
        outcome = c.outcome;
        for (const bool reading : {false, true}) {
            SCOPED_TRACE(c.outcome.reason + (reading ? " (read)" : " (update)"));
            prompts.errors.clear();
            dialog.FillControls();
            if (reading) {
                dialog.ReadFromDevice();
            } else {
                dialog.GoToUpdatePage();
                dialog.StartUpdater();
            }
            std::vector<QString> told;
            if (c.told) {
                told.push_back(
                    NumberedText(TextNumber(*c.told)) +
                    QString::fromStdString(" " + updater + " (" + c.outcome.reason + ")"));
            } else if (reading) {
                told.push_back(NumberedText(TextNumber(Text::NothingReadFromDevice)));
            }
            EXPECT_EQ(prompts.errors, told);
        }
    }
}

// The list names adapters by maker and product and says which built-in port has no hardware;
// each showing proposes the port the updater was last started on, also in a later run (a new
// dialog), listed or typed while its device is there; a rescan keeps the port chosen.
TEST_F(SerialDialogTest, ProposesThePortChosenLastAmongNamedPorts) {
    using Kind = PortInfo::Kind;
    const std::filesystem::path typedDevice = dir.path() / "ttyV0";  // a socat link, say
    WriteFile(typedDevice, "");
    const QString ftdi = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    ports = {{"ttyS0", "/dev/ttyS0", "", Kind::BuiltIn},
             {"ttyS1", "/dev/ttyS1", "", Kind::NoHardware},
             {"ttyUSB0", ftdi, "FTDI FT232R USB UART", Kind::Adapter}};
    auto* combo = Child<QComboBox>(dialog, "CB_Com");
    dialog.FillControls();
    EXPECT_EQ(ListedPorts(), QStringList({"ttyUSB0", "ttyS0", "ttyS1"}));
    QStringList labels;  // what the open list shows
    for (int i = 0; i < combo->count(); ++i)
        labels << combo->itemData(i, SerialUpdateDialog::kPortLabelRole).toString();
    EXPECT_EQ(labels,
              QStringList({"ttyUSB0 (FTDI FT232R USB UART)", "ttyS0",
                           "ttyS1 (" + NumberedText(TextNumber(Text::PortNoHardware)) + ")"}));
    EXPECT_EQ(combo->itemData(0, Qt::ToolTipRole).toString(), ftdi);
    EXPECT_EQ(combo->currentIndex(), 0) << "nothing kept yet: the first";

    const struct {
        QString chosen;  // typed into the field
        QString proposed;
    } cases[] = {
        {"ttyS0", "ttyS0"},
        {"ttyUSB0", "ttyUSB0"},
#ifndef _WIN32  // there a typed name is a COM port's, not a file's
        {QString::fromStdString(typedDevice.string()),
         QString::fromStdString(typedDevice.string())},
#endif
    };
    for (const auto& c : cases) {
        combo->setEditText(c.chosen);
        dialog.GoToUpdatePage();
        dialog.StartUpdater();
        SerialUpdateDialog nextRun(state, prompts, Recorder(), nullptr, [this] { return ports; });
        nextRun.FillControls();
        EXPECT_EQ(Child<QComboBox>(nextRun, "CB_Com")->currentText(), c.proposed);
        dialog.FillControls();
        EXPECT_EQ(combo->currentText(), c.proposed) << "the next showing";
    }
    std::filesystem::remove(typedDevice);
    dialog.FillControls();
    EXPECT_EQ(combo->currentIndex(), 0) << "a typed port that has gone: the first";

    combo->setCurrentIndex(1);
    Child<QToolButton>(dialog, "Btn_COM_List")->click();
    EXPECT_EQ(combo->currentText(), "ttyS0") << "a rescan keeps the port chosen";
    dialog.ReadFromDevice();
    dialog.FillControls();
    EXPECT_EQ(combo->currentText(), "ttyS0") << "a read keeps its port too";
    EXPECT_EQ(prompts.errors,
              std::vector<QString>{NumberedText(TextNumber(Text::NothingReadFromDevice))});
}

// A port that cannot be kept is said once a run, and the update goes on.
TEST_F(SerialDialogTest, PortThatCannotBeKeptIsToldOnceAndTheUpdateGoesOn) {
    std::filesystem::create_directories(appDir() / "LastPort.xml");  // a folder: no file there
    state.UiTexts.items[static_cast<std::size_t>(TextNumber(Text::LastPortNotKept))] = "#661 %1";
    dialog.FillControls();
    dialog.GoToUpdatePage();
    dialog.StartUpdater();
    dialog.StartUpdater();
    EXPECT_EQ(started.size(), 2u);
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_TRUE(prompts.errors[0].startsWith("#661 ")) << prompts.errors[0].toStdString();
    EXPECT_TRUE(prompts.errors[0].contains("LastPort.xml")) << prompts.errors[0].toStdString();
}

// The ending the updater hands on, as its last line on standard output says it.
platform::ProgramOutcome EndedWith(const updater::SequenceOutcome& outcome) {
    return {platform::ProgramOutcome::Ending::Exited,
            updater::ExitStatus(outcome),
            "INIT: OK\n" + updater::FormatOutcomeLine(outcome) + "\n",
            {}};
}

// The serial dialog's part of the fault table: when the updater has ended, page 2 says under the
// options what its window said, in the configurator's words, red for a failure; after a firmware
// that did not arrive whole, that the device must be updated again before it leaves boot mode.
// The dialog grows to hold it, and Back (and the next update) take it away again.
TEST_F(SerialDialogTest, Page2TellsHowTheUpdateEnded) {
    std::vector<updater_test::UpdaterEnding> endings = updater_test::UpdaterEndings();
    updater_test::UpdaterEnding stopped = endings.front();
    stopped.outcome.device = {updater::PartName::Device, updater::OutcomeKind::Ready,
                              updater::Step::Check};
    stopped.outcome.firmware = {updater::PartName::Firmware, updater::OutcomeKind::Stopped,
                                updater::Step::Write, 0x4300};
    endings.push_back(stopped);
    const QString partial = NumberedText(TextNumber(Text::PartialFirmware));
    for (const auto& ending : endings) {
        if (ending.read) continue;
        SCOPED_TRACE(ending.name);
        outcome = EndedWith(ending.outcome);
        dialog.FillControls();
        dialog.GoToUpdatePage();
        dialog.StartUpdater();
        auto* told = Child<QLabel>(dialog, "L_Outcome");
        ASSERT_TRUE(told->isVisibleTo(&dialog));
        EXPECT_EQ(told->text().toStdString(), updater::ReasonText(ending.outcome, state.UiTexts));
        EXPECT_EQ(told->text().contains(partial), updater::LeavesPartialFirmware(ending.outcome));
        EXPECT_EQ(told->palette().color(QPalette::WindowText) == QColor(255, 0, 0),
                  !updater::Succeeded(ending.outcome));
        // The outcome stands under the options and above the buttons.
        auto* buttons = Child<QWidget>(dialog, "P_Button");
        EXPECT_GT(told->y(), Child<QWidget>(dialog, "CB_Read_Conf")->geometry().bottom());
        EXPECT_LE(told->geometry().bottom(), buttons->y());
        EXPECT_EQ(buttons->geometry().bottom() + 1, dialog.height());
        Child<QPushButton>(dialog, "Btn_Back")->click();
        EXPECT_FALSE(told->isVisibleTo(&dialog));
        EXPECT_EQ(dialog.height(), 233);
    }
    // An updater that said nothing of its outcome is not taken for one that succeeded.
    outcome = {platform::ProgramOutcome::Ending::Exited, 0, "INIT: OK\n", {}};
    state.UiTexts.items[TextNumber(Text::UpdaterSaidNothing)] = "said nothing, %1";
    dialog.FillControls();
    dialog.GoToUpdatePage();
    dialog.StartUpdater();
    EXPECT_EQ(Child<QLabel>(dialog, "L_Outcome")->text(), "said nothing, 0");
}

// A read that failed or was stopped says why, as the updater's window did, and leaves no folder,
// whatever the updater had put there.
TEST_F(SerialDialogTest, ReadThatFailedOrWasStoppedSaysWhyAndLeavesNoFolder) {
    const std::filesystem::path folder = dialog.ReadFolder();
    updater::SequenceOutcome read;
    read.mode = updater::SequenceOutcome::Mode::Read;
    read.port = "/dev/ttyUSB0";
    read.device = {updater::PartName::Device, updater::OutcomeKind::Ready, updater::Step::Check};
    read.firmware = {updater::PartName::Firmware};
    for (const auto kind : {updater::OutcomeKind::Stopped, updater::OutcomeKind::NoAnswer,
                            updater::OutcomeKind::NotAnImage}) {
        SCOPED_TRACE(updater::WordOf(kind));
        read.configuration = {updater::PartName::Configuration, kind, updater::Step::Read, 0x24080};
        outcome = EndedWith(read);
        onStart = [&] {
            std::filesystem::create_directories(folder / "bin");
            WriteFile(folder / "bin" / "bank.bin", "image");
        };
        prompts.errors.clear();
        dialog.FillControls();
        dialog.ReadFromDevice();
        ASSERT_EQ(prompts.errors.size(), 1u);
        EXPECT_EQ(prompts.errors[0].toStdString(), updater::ReasonText(read, state.UiTexts));
        EXPECT_FALSE(std::filesystem::exists(folder));
        EXPECT_FALSE(dialog.TakeReadFolder());
    }
}

// The updater's window speaks the configurator's language: the dialog names the language file it
// shows in the updater's environment; the command line stays as scripts know it.
TEST_F(SerialDialogTest, TheUpdaterIsToldTheLanguageShown) {
    std::filesystem::create_directories(state.LanguageDir);
    WriteFile(state.LanguageDir / "Deutsch.lng", "STR17 = Gerät aktualisieren\n");
    std::optional<std::string> passed;
    onStart = [&] {
        passed =
            qEnvironmentVariableIsSet(updater::kLanguageFileVariable)
                ? std::optional(qEnvironmentVariable(updater::kLanguageFileVariable).toStdString())
                : std::nullopt;
    };
    for (const std::string language : {"Deutsch", "English"}) {
        SCOPED_TRACE(language);
        state.UiTexts.language = language;
        started.clear();
        dialog.FillControls();
        dialog.GoToUpdatePage();
        dialog.StartUpdater();
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(platform::SplitCommandLine(started[0].commandLine.toStdString()).size(), 7u)
            << "seven arguments, as ever";
        if (language == "Deutsch")
            EXPECT_EQ(passed, platform::PathToUtf8(state.LanguageDir / "Deutsch.lng"));
        else
            EXPECT_EQ(passed, std::nullopt) << "no file: the built-in English";
    }
    qunsetenv(updater::kLanguageFileVariable);
}

}  // namespace
}  // namespace tessel::testing
