/*
 * Exercises the communication settings dialog through its named widgets, checking what it shows,
 * which questions it asks and what it writes to ParGen.xml. Each test gets its own temporary
 * project folder, a dialog built on it, and a fake prompt object that records errors, questions
 * and notices and supplies the answers. A showing fills the fields from the file or from defaults;
 * OK validates, may ask, then writes; Cancel asks only after a change. Messages are mostly
 * compared by text number, and tests that check wording load the default texts first. Checks on
 * the file compare either its parsed elements or its raw text.
 */
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <pugixml.hpp>

#include "app/AppState.h"
#include "editors/CommSettingsDialog.h"
#include "localisation/UiTexts.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "project/ParGenFile.h"
#include "project/SdoFile.h"
#include "support/FakePrompts.h"
#include "support/NumberedTexts.h"
#include "support/TempDir.h"

namespace tessel {
namespace {

namespace fs = std::filesystem;

using testing::NumberedText;
using testing::ReadFile;
using testing::UseNumberedTexts;
using testing::WriteFile;

// The dialog is built on the texts, the active configuration and the prompts, so it is declared
// last: members are destroyed in reverse order, and it goes while the objects it was built on
// still exist. A new fixture object is made for each test, so recorded prompts and files do not
// carry over between tests.
class ParGenDialog : public ::testing::Test {
  public:
    // The order matters: the texts are numbered and the configuration is opened before the dialog
    // is built from them. A temporary folder that cannot be made is a fatal failure here, and
    // googletest then skips the test body.
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        // With numbered texts a test can expect a message by its index, such as NumberedText(122),
        // and stays independent of wording and language.
        UseNumberedTexts(state_.UiTexts);
        state_.SetAppDir(platform::PathFromUtf8(tmp_.path().toStdString()));
        // The bin folder counts as an entry of the configuration folder, so the tests that count
        // directory entries include it: 2 means ParGen.xml and bin.
        fs::create_directories(state_.ProjectsDir / "Plant" / "bin");
        state_.OpenConfiguration("Plant");
        dlg_ = std::make_unique<CommSettingsDialog>(state_.UiTexts, state_.Active, prompts_);
    }

    // Shows the dialog modally without blocking, as exec() would, so the test can act on it.
    void Show() {
        // Unlike exec(), open() returns at once. The events are then processed so that work queued
        // by the showing is done before the test looks at the widgets.
        dlg_->open();
        QApplication::processEvents();
    }

    // Looks a widget up by object name and type, so a right name with the wrong type fails too.
    // The check is EXPECT because ASSERT needs a function returning void; a failed lookup
    // therefore reports the name and still returns null.
    template <typename W>
    W* Get(const char* name) {
        W* w = dlg_->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* Edit(const char* name) { return Get<QLineEdit>(name); }
    QCheckBox* Check(const char* name) { return Get<QCheckBox>(name); }
    QGroupBox* Box(const char* name) { return Get<QGroupBox>(name); }
    QComboBox* Devices() { return Get<QComboBox>("CB_Select_Device"); }
    void ClickCorner(const char* buttonName) { Get<QToolButton>(buttonName)->click(); }

    QTemporaryDir tmp_;
    AppState state_;
    platform::FakePrompts prompts_;
    std::unique_ptr<CommSettingsDialog> dlg_;
};

// The field texts expected when no ParGen.xml exists. Together they must pass validation: the
// first row of the validation table types nothing over them and expects no message.
const std::vector<std::pair<const char*, const char*>> kDefaultTexts = {
    {"E_IP1", "192"},
    {"E_IP2", "168"},
    {"E_IP3", "0"},
    {"E_IP4", "5"},
    {"E_SM1", "255"},
    {"E_SM2", "255"},
    {"E_SM3", "255"},
    {"E_SM4", "0"},
    {"E_GAT1", "192"},
    {"E_GAT2", "168"},
    {"E_GAT3", "0"},
    {"E_GAT4", "1"},
    {"E_PORT", "502"},
    {"E_ID_DEV_PROFI_Slave", "1"},
    {"E_B_IN_PROFI_Slave", "244"},
    {"E_B_OUT_PROFI_Slave", "244"},
};

// A missing file is a normal start, so it raises no error box.
TEST_F(ParGenDialog, WithoutFileShowsDefaultsUnchanged) {
    Show();
    for (const auto& [name, text] : kDefaultTexts) EXPECT_EQ(Edit(name)->text(), text) << name;
    EXPECT_EQ(Devices()->currentIndex(), 0);
    EXPECT_FALSE(Check("CB_ModTCPs_EN_GAT")->isChecked());
    EXPECT_FALSE(Check("CB_ModTCPs_Write_Regs_in_Read")->isChecked());
    EXPECT_FALSE(Check("CB_ModTCPs_Read_Input_Reg")->isChecked());
    // Filling the fields from code must not count as a change by the user, or Cancel would ask
    // about an untouched dialog.
    EXPECT_FALSE(dlg_->edited);
    EXPECT_TRUE(prompts_.errors.empty());
}

// Keys are read independently: a missing one leaves the default of its own field and does not
// disturb its neighbours. A flag is set only by the exact text "1", so "true" and "01" both leave
// the box clear.
TEST_F(ParGenDialog, FillsEachKeyOnItsOwnAndReadsOnlyOneAsSet) {
    // TCP_IP_4 is missing; the flags hold texts that are not exactly "1"; texts stay unconverted.
    WriteFile(state_.Active.ParGenPath(),
              "<GeneralParameter><Device_Type>1</Device_Type><TCP_IP_1>010</TCP_IP_1>"
              "<TCP_IP_2>20</TCP_IP_2><TCP_IP_3>30</TCP_IP_3><TCP_GA_1>x</TCP_GA_1>"
              "<TCP_EN_GAT>true</TCP_EN_GAT><TCP_En_Read_WriteRegs>01</TCP_En_Read_WriteRegs>"
              "<TCP_En_Read_With_InpRegs>1</TCP_En_Read_With_InpRegs><TCP_PORT>7</TCP_PORT>"
              "<Profi_ID>9</Profi_ID><Profi_NB_OUT></Profi_NB_OUT></GeneralParameter>"
              "<!--SW_VERSION = 2.005-->");
    Show();
    EXPECT_EQ(Devices()->currentIndex(), 1);
    EXPECT_EQ(Edit("E_IP1")->text(), "010");
    EXPECT_EQ(Edit("E_IP3")->text(), "30");
    EXPECT_EQ(Edit("E_IP4")->text(), "5");
    EXPECT_EQ(Edit("E_GAT1")->text(), "x");
    EXPECT_EQ(Edit("E_PORT")->text(), "7");
    EXPECT_EQ(Edit("E_ID_DEV_PROFI_Slave")->text(), "9");
    // The two byte counts show the difference between absent and empty: Profi_NB_IN is not in the
    // file and falls back to 244, while Profi_NB_OUT is there without text and gives an empty
    // field.
    EXPECT_EQ(Edit("E_B_IN_PROFI_Slave")->text(), "244");
    EXPECT_EQ(Edit("E_B_OUT_PROFI_Slave")->text(), "");
    EXPECT_FALSE(Check("CB_ModTCPs_EN_GAT")->isChecked());
    EXPECT_FALSE(Check("CB_ModTCPs_Write_Regs_in_Read")->isChecked());
    EXPECT_TRUE(Check("CB_ModTCPs_Read_Input_Reg")->isChecked());
    EXPECT_FALSE(dlg_->edited);
}

// Also a text that reads as the number 1 but is not the text "1": no generation is named.
TEST_F(ParGenDialog, DeviceTypeOutsideTheListShowsGenerationZero) {
    for (const char* stored : {"2", "-1", "abc", "1.0", "01", "+1"}) {
        WriteFile(state_.Active.ParGenPath(), std::string("<GeneralParameter><Device_Type>") +
                                                  stored + "</Device_Type></GeneralParameter>");
        // The file is loaded without showing the dialog, so one dialog can go through all the
        // stored texts in turn.
        ASSERT_TRUE(dlg_->LoadFromFiles());
        EXPECT_EQ(Devices()->currentIndex(), 0) << stored;
        // The dialog itself is never shown here, so isVisible() would be false for every child.
        // isVisibleTo() tells whether the box would appear if the dialog did, which it must for
        // generation 0.
        EXPECT_TRUE(Check("CB_ModTCPs_Write_Regs_in_Read")->isVisibleTo(dlg_.get())) << stored;
    }
}

// One row: fields typed over the defaults, whether GATEWAY is ticked, and the expected outcome
// (no message index: accepted).
struct ValidationCase {
    // Field name and text, set in this order over freshly loaded values; fields not named keep
    // their defaults.
    std::vector<std::pair<const char*, const char*>> typed;
    bool gateway;
    std::optional<int> message;
};

// The fixed order of checks follows the message numbers: address octets 110 to 113, mask 114 to
// 117, gateway 118 to 121, port 122, device ID 123, then the byte counts 124 and 125. With E_SM2
// "x" and E_IP3 "999" both wrong, 112 is reported, not 115, whatever the order of typing.
TEST_F(ParGenDialog, ValidationReportsOnlyTheFirstFailure) {
    // Limits the rows pin down: octets 0 to 255, port 0 to 65535 except 10000, device ID 1 to 125,
    // byte counts 0 to 244. Gateway octets are checked only while GATEWAY is ticked, so "999"
    // passes with it off and gives 118 with it on.
    const ValidationCase cases[] = {
        {{}, false, std::nullopt},
        {{{"E_PORT", "10000"}}, false, 122},
        {{{"E_PORT", "0"}}, false, std::nullopt},
        {{{"E_PORT", "9999"}}, false, std::nullopt},
        {{{"E_PORT", "10001"}}, false, std::nullopt},
        {{{"E_PORT", "65535"}}, false, std::nullopt},
        {{{"E_PORT", "65536"}}, false, 122},
        {{{"E_PORT", "-1"}}, false, 122},
        {{{"E_ID_DEV_PROFI_Slave", "0"}}, false, 123},
        {{{"E_ID_DEV_PROFI_Slave", "1"}}, false, std::nullopt},
        {{{"E_ID_DEV_PROFI_Slave", "125"}}, false, std::nullopt},
        {{{"E_ID_DEV_PROFI_Slave", "126"}}, false, 123},
        {{{"E_B_IN_PROFI_Slave", "0"}}, false, std::nullopt},
        {{{"E_B_IN_PROFI_Slave", "244"}}, false, std::nullopt},
        {{{"E_B_IN_PROFI_Slave", "245"}}, false, 124},
        {{{"E_B_IN_PROFI_Slave", "-1"}}, false, 124},
        {{{"E_B_OUT_PROFI_Slave", "245"}}, false, 125},
        {{{"E_B_OUT_PROFI_Slave", "-1"}}, false, 125},
        {{{"E_IP1", ""}}, false, 110},
        {{{"E_IP2", "1.5"}}, false, 111},
        {{{"E_IP3", "abc"}}, false, 112},
        {{{"E_IP4", "256"}}, false, 113},
        {{{"E_IP4", " 5"}}, false, 113},  // the integer conversion takes no blanks
        {{{"E_IP4", "+5"}}, false, std::nullopt},
        {{{"E_SM1", "-1"}}, false, 114},
        {{{"E_SM2", "0x1"}}, false, 115},
        {{{"E_SM3", ""}}, false, 116},
        {{{"E_SM4", "1.5"}}, false, 117},
        {{{"E_GAT1", "999"}, {"E_GAT4", "x"}}, false, std::nullopt},
        {{{"E_GAT1", "999"}}, true, 118},
        {{{"E_GAT2", "x"}}, true, 119},
        {{{"E_GAT3", ""}}, true, 120},
        {{{"E_GAT4", "256"}}, true, 121},
        {{{"E_GAT4", "255"}}, true, std::nullopt},
        // Two failing fields: the earlier one in the fixed order is the one reported.
        {{{"E_SM2", "x"}, {"E_IP3", "999"}}, false, 112},
        {{{"E_B_OUT_PROFI_Slave", "999"}, {"E_PORT", "10000"}}, false, 122},
        {{{"E_ID_DEV_PROFI_Slave", "0"}, {"E_GAT1", "x"}}, true, 118},
    };
    Show();
    for (const ValidationCase& c : cases) {
        // No file exists in this test, so loading puts the defaults back and removes what the
        // previous row typed.
        ASSERT_TRUE(dlg_->LoadFromFiles());
        std::string label;
        for (const auto& [name, text] : c.typed) {
            Edit(name)->setText(text);
            label += std::string(name) + "=\"" + text + "\" ";
        }
        // Set after the load, which would otherwise reset the tick.
        Check("CB_ModTCPs_EN_GAT")->setChecked(c.gateway);
        // The fake keeps adding to its list, so errors of earlier rows are dropped before the
        // comparison.
        prompts_.errors.clear();

        EXPECT_EQ(dlg_->Validate(), !c.message.has_value()) << label;
        if (c.message) {
            // Comparing the whole list also proves that a single message appears, even when two
            // fields fail.
            EXPECT_EQ(prompts_.errors, std::vector<QString>{NumberedText(*c.message)}) << label;
        } else {
            EXPECT_TRUE(prompts_.errors.empty()) << label;
        }
    }
    EXPECT_FALSE(fs::exists(state_.Active.ParGenPath())) << "validation alone writes nothing";
}

// Returns the children of the root element as name and text in document order, so a comparison
// also catches elements written in another sequence. The parser's default options skip
// declarations and comments, which makes the first child the root element. They also drop text
// made only of blanks, so this helper cannot check such a value.
std::vector<std::pair<std::string, std::string>> RootElements(const fs::path& file) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(file.c_str()));
    std::vector<std::pair<std::string, std::string>> out;
    for (pugi::xml_node n : doc.first_child().children())
        out.emplace_back(n.name(), n.text().get());
    return out;
}

TEST_F(ParGenDialog, OkSavesEveryFieldAsTypedAndCloses) {
    Show();
    Check("CB_ModTCPs_Write_Regs_in_Read")->setChecked(true);
    Devices()->setCurrentIndex(1);  // the generation-0 option is now hidden but keeps its tick
    Edit("E_IP1")->setText("007");
    Edit("E_GAT2")->setText("not a number");  // GATEWAY is off: stored as typed
    // One above the limit of 244, so the first OK must be refused with message 124.
    Edit("E_B_IN_PROFI_Slave")->setText("245");

    dlg_->SaveAndClose();  // refused: nothing written, still open
    EXPECT_EQ(prompts_.errors, std::vector<QString>{NumberedText(124)});
    EXPECT_TRUE(dlg_->isVisible());
    EXPECT_FALSE(fs::exists(state_.Active.ParGenPath()));

    Edit("E_B_IN_PROFI_Slave")->setText("12");
    Get<QPushButton>("Btn_OK")->click();
    EXPECT_FALSE(dlg_->isVisible());
    EXPECT_EQ(dlg_->result(), QDialog::Accepted);
    // Still the one error of the refused attempt; the list was not cleared, so the successful OK
    // added none.
    EXPECT_EQ(prompts_.errors.size(), 1u);

    // Values go out as text, not as converted numbers: "007" keeps its zeros. Ticks become "1" or
    // "0" and the device its list index. TCP_En_Read_WriteRegs stays "1" although its box is
    // hidden for generation 1, and Profi_Baud is written as "10" although no field is set for it
    // here.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Device_Type", "1"},
        {"TCP_IP_1", "007"},
        {"TCP_IP_2", "168"},
        {"TCP_IP_3", "0"},
        {"TCP_IP_4", "5"},
        {"TCP_SM_1", "255"},
        {"TCP_SM_2", "255"},
        {"TCP_SM_3", "255"},
        {"TCP_SM_4", "0"},
        {"TCP_GA_1", "192"},
        {"TCP_GA_2", "not a number"},
        {"TCP_GA_3", "0"},
        {"TCP_GA_4", "1"},
        {"TCP_EN_GAT", "0"},
        {"TCP_PORT", "502"},
        {"TCP_En_Read_WriteRegs", "1"},
        {"TCP_En_Read_With_InpRegs", "0"},
        {"Profi_ID", "1"},
        {"Profi_Baud", "10"},
        {"Profi_NB_IN", "12"},
        {"Profi_NB_OUT", "244"},
    };
    EXPECT_EQ(RootElements(state_.Active.ParGenPath()), expected);

    // Shown again without a change, OK rewrites the very same bytes.
    const std::string first = ReadFile(state_.Active.ParGenPath());
    Show();
    // Reading does not validate, so a text that would fail with GATEWAY ticked comes back as it
    // was stored.
    EXPECT_EQ(Edit("E_GAT2")->text(), "not a number");
    dlg_->SaveAndClose();
    EXPECT_EQ(ReadFile(state_.Active.ParGenPath()), first);
}

TEST_F(ParGenDialog, FileThatCannotBeWrittenKeepsTheDialogOpenWithTheValues) {
    Show();
    Edit("E_IP4")->setText("77");
    // Done after the showing, so loading has succeeded and only the write can fail.
    fs::remove_all(state_.Active.Folder());  // the folder vanished behind the dialog's back

    dlg_->SaveAndClose();
    ASSERT_EQ(prompts_.errors.size(), 1u);
    EXPECT_TRUE(prompts_.errors[0].contains("ParGen.xml")) << prompts_.errors[0].toStdString();
    EXPECT_TRUE(dlg_->isVisible());
    EXPECT_NE(dlg_->result(), QDialog::Accepted);
    EXPECT_EQ(Edit("E_IP4")->text(), "77");
    // The change still counts as unsaved after the failed write, so Cancel would ask before
    // dropping it.
    EXPECT_TRUE(dlg_->edited);
}

// A ParGen.xml that cannot be used is named with the way out: starting from the default values.
// No leaves the file as it is and the dialog closed.
TEST_F(ParGenDialog, UnreadableFileOffersTheDefaultsAndNoKeepsItClosed) {
    // A first showing leaves a marker text in the field, which later proves that the refused load
    // filled nothing. reject() closes without the question that Cancel asks after a change, so the
    // list of questions stays empty.
    Show();
    Edit("E_IP1")->setText("left from before");
    dlg_->reject();
    // The second line closes TCP_IP_1 with the tag of TCP_IP_2, which makes the XML not well
    // formed.
    const std::string broken = "<GeneralParameter>\n<TCP_IP_1>10</TCP_IP_2>\n</GeneralParameter>";
    WriteFile(state_.Active.ParGenPath(), broken);

    bool opened = false;
    // A guard against hanging: if exec() did start its event loop, the timer would fire in it,
    // note that the dialog was visible and close it. When exec() returns without a loop the timer
    // is still pending. It holds a reference to the local flag, so it has to run before the test
    // ends.
    QTimer::singleShot(0, dlg_.get(), [&] {
        opened = dlg_->isVisible();
        dlg_->reject();
    });
    prompts_.confirmAnswers = {false};
    EXPECT_EQ(dlg_->exec(), QDialog::Rejected);
    EXPECT_FALSE(opened);
    QApplication::processEvents();  // let the guard timer run while the dialog is still alive

    // The fault comes from the text table, in the user's language (FileFaultText fills in the
    // file and the line), then the question.
    ASSERT_EQ(prompts_.questions.size(), 1u);
    // The fault and the question arrive as one prompt, joined by a blank line, so the user answers
    // a single box.
    EXPECT_EQ(prompts_.questions[0], NumberedText(TextNumber(Text::FileNotWellFormed)) + "\n\n" +
                                         NumberedText(TextNumber(Text::StartFromDefaultsQuestion)));
    EXPECT_TRUE(prompts_.errors.empty());
    EXPECT_EQ(Edit("E_IP1")->text(), "left from before") << "nothing is filled";
    EXPECT_EQ(ReadFile(state_.Active.ParGenPath()), broken) << "nothing is written";

    // Shown without exec(): it closes itself again at once.
    dlg_->open();
    QApplication::processEvents();
    EXPECT_FALSE(dlg_->isVisible());
    // The second showing asks again: an earlier No is not remembered, because each showing reads
    // the file anew.
    EXPECT_EQ(prompts_.questions.size(), 2u);
    EXPECT_EQ(std::distance(fs::directory_iterator(state_.Active.Folder()), {}), 2);  // and bin
}

// Yes starts from the default values; OK saves a new ParGen.xml and keeps the unreadable one
// beside it, which the user is told.
TEST_F(ParGenDialog, UnreadableFileIsKeptBesideTheNewOneFromTheDefaults) {
    // This test compares the wording and the file name within it, which numbered texts do not
    // carry.
    FillDefaultTexts(state_.UiTexts);
    // TCP_IP_1 is never closed, so the file cannot be parsed. Its 10 must not reach the fields;
    // the new file starts from defaults only.
    const std::string broken = "<GeneralParameter><TCP_IP_1>10</GeneralParameter>";
    WriteFile(state_.Active.ParGenPath(), broken);
    prompts_.confirmAnswers = {true};
    QString shownPort;
    // exec() blocks, so the user's part is queued beforehand and runs inside its event loop, after
    // the question has been answered with Yes.
    QTimer::singleShot(0, dlg_.get(), [&] {
        // Key events sent to whatever has the focus need an active window; without the wait they
        // could be lost.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg_.get()));
        shownPort = Edit("E_PORT")->text();
        // Focus by tab selects the old text, so typing replaces 502. Without the selection the
        // keys would be added to it.
        Edit("E_PORT")->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(nullptr, "503");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // OK
    });
    EXPECT_EQ(dlg_->exec(), QDialog::Accepted);
    EXPECT_EQ(shownPort, "502");
    ASSERT_EQ(prompts_.questions.size(), 1u);
    EXPECT_TRUE(prompts_.questions[0].endsWith(
        "Start from the default values? OK then saves a new ParGen.xml and keeps the unreadable "
        "one beside it, renamed to ParGen.xml.unreadable- and the date and time."))
        << prompts_.questions[0].toStdString();
    const std::string saved = ReadFile(state_.Active.ParGenPath());
    // The elements follow each other without line breaks or indentation, so the search covers both
    // the value and the tag that comes next.
    EXPECT_NE(saved.find("<TCP_PORT>503</TCP_PORT><TCP_En_Read_WriteRegs>"), std::string::npos);
    EXPECT_NE(saved.find("<Profi_NB_IN>244</Profi_NB_IN>"), std::string::npos);
    // The name ends in the date and time of the save, so the file is found by its fixed beginning.
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(state_.Active.Folder()))
        if (entry.path().filename().string().starts_with("ParGen.xml.unreadable-"))
            aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), broken);
    ASSERT_EQ(prompts_.notices.size(), 1u);
    EXPECT_EQ(prompts_.notices[0].toStdString(),
              "The unreadable file was kept as " + platform::ShownPath(aside[0]) + ".");
    // The next showing reads the new file: no question, nothing more set aside.
    Show();
    dlg_->SaveAndClose();
    EXPECT_EQ(prompts_.questions.size(), 1u);
    // Three entries: the new ParGen.xml, the one unreadable file set aside, and bin.
    EXPECT_EQ(std::distance(fs::directory_iterator(state_.Active.Folder()), {}), 3);
}

// Everything the user can change, to see that a refused Cancel or a failed save lost nothing.
std::vector<QString> Snapshot(const CommSettingsDialog& dlg) {
    std::vector<QString> values;
    for (const QLineEdit* edit : dlg.findChildren<QLineEdit*>()) values.push_back(edit->text());
    for (const QCheckBox* check : dlg.findChildren<QCheckBox*>()) {
        values.push_back(check->isChecked() ? "ticked" : "clear");
    }
    values.push_back(
        QString::number(dlg.findChild<QComboBox*>("CB_Select_Device")->currentIndex()));
    return values;
}

// One Cancel scenario: what the user did, the answer to the question, and the outcome.
struct CancelCase {
    // Names the scenario in failure messages, since all the rows run in one test.
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; each one gets the
    // fixture as its argument.
    void (*act)(ParGenDialog&);
    // Handed to the fake prompts as they are; empty where no question is expected.
    std::deque<bool> answers;
    bool asks;
    bool closes;
};

// Covers what counts as a change: a tick, a typed text and a switched device do, folding a section
// does not. When the question comes, No keeps the dialog open and Yes closes it as rejected.
TEST_F(ParGenDialog, CancelAsksOnlyAfterAChange) {
    const CancelCase cases[] = {
        {"nothing changed", [](ParGenDialog&) {}, {}, false, true},
        {"a section collapsed",
         [](ParGenDialog& t) { t.ClickCorner("Btn_Collapse_PROFIBUS_Slave"); },
         {},
         false,
         true},
        {"GATEWAY ticked, answer No",
         [](ParGenDialog& t) { t.Check("CB_ModTCPs_EN_GAT")->click(); },
         {false},
         true,
         false},
        {"GATEWAY ticked, answer Yes",
         [](ParGenDialog& t) { t.Check("CB_ModTCPs_EN_GAT")->click(); },
         {true},
         true,
         true},
        {"port typed, answer Yes",
         [](ParGenDialog& t) { t.Edit("E_PORT")->setText("503"); },
         {true},
         true,
         true},
        {"device switched, answer No",
         [](ParGenDialog& t) { t.Devices()->setCurrentIndex(1); },
         {false},
         true,
         false},
    };
    for (const CancelCase& c : cases) {
        // Every row starts with a new showing, which refills the fields and forgets the previous
        // change. Otherwise the port typed in one row would still count in the next.
        Show();
        c.act(*this);
        // Taken after the action, so the later comparison shows that the user's change itself
        // survived a No.
        const std::vector<QString> before = Snapshot(*dlg_);
        prompts_.questions.clear();
        prompts_.confirmAnswers = c.answers;

        Get<QPushButton>("Btn_Cancel")->click();
        const std::vector<QString> expectedQuestions =
            c.asks ? std::vector<QString>{NumberedText(126)} : std::vector<QString>{};
        EXPECT_EQ(prompts_.questions, expectedQuestions) << c.what;
        EXPECT_EQ(dlg_->isVisible(), !c.closes) << c.what;
        if (c.closes) {
            EXPECT_EQ(dlg_->result(), QDialog::Rejected) << c.what;
        } else {
            EXPECT_EQ(Snapshot(*dlg_), before) << c.what;
            // After a No the dialog is still open; it is closed here without a question so that
            // the next row can show it again.
            dlg_->reject();
        }
    }
    EXPECT_FALSE(fs::exists(state_.Active.ParGenPath())) << "Cancel never writes";
}

// The two ways out differ: closing the window drops a change without a word, while Escape takes
// the path of the Cancel button and can be answered with No.
TEST_F(ParGenDialog, TitleBarCloseNeverAsksAndEscapeDoes) {
    Show();
    Check("CB_ModTCPs_EN_GAT")->click();
    dlg_->close();
    EXPECT_FALSE(dlg_->isVisible());
    EXPECT_EQ(dlg_->result(), QDialog::Rejected);
    EXPECT_TRUE(prompts_.questions.empty());

    // Escape is the Cancel button: after a change it asks first.
    Show();
    Edit("E_PORT")->setText("503");
    prompts_.confirmAnswers = {false};
    QTest::keyClick(dlg_.get(), Qt::Key_Escape);
    EXPECT_EQ(prompts_.questions, std::vector<QString>{NumberedText(126)});
    EXPECT_TRUE(dlg_->isVisible());
    EXPECT_EQ(Edit("E_PORT")->text(), "503");
    dlg_->close();
    EXPECT_FALSE(fs::exists(state_.Active.ParGenPath()));
}

// Pixel positions of the parts that move. Tops are relative to the parent widget, and the fields
// are filled by position, so the order here must match MeasureLayout and the number lists in the
// layout test.
struct Layout {
    int selectTop, profibusTop, modbusTop, modbusHeight, buttonsTop, clientHeight;
};

Layout MeasureLayout(ParGenDialog& t, CommSettingsDialog& dlg) {
    return {t.Box("GB_select_Device")->y(),    t.Box("GB_PROFIBUS_Slave")->y(),
            t.Box("GB_Modbus_TCP_Slave")->y(), t.Box("GB_Modbus_TCP_Slave")->height(),
            t.Get<QPushButton>("Btn_OK")->y(), dlg.height()};
}

// Besides the measured values it checks that Cancel stays level with OK and that the width remains
// 312 in every state.
void ExpectLayout(ParGenDialog& t, CommSettingsDialog& dlg, const Layout& want, const char* when) {
    const Layout got = MeasureLayout(t, dlg);
    EXPECT_EQ(got.selectTop, want.selectTop) << when;
    EXPECT_EQ(got.profibusTop, want.profibusTop) << when;
    EXPECT_EQ(got.modbusTop, want.modbusTop) << when;
    EXPECT_EQ(got.modbusHeight, want.modbusHeight) << when;
    EXPECT_EQ(got.buttonsTop, want.buttonsTop) << when;
    EXPECT_EQ(t.Get<QPushButton>("Btn_Cancel")->y(), want.buttonsTop) << when;
    EXPECT_EQ(got.clientHeight, want.clientHeight) << when;
    EXPECT_EQ(dlg.width(), 312) << when;
}

// The expected numbers hang together: the buttons start 13 below the end of the Modbus box and the
// dialog ends 41 below the top of the buttons. For generation 0 that is 299 + 257 + 13 = 569 and
// 569 + 41 = 610. Fully collapsed, the tops are 32 apart and the same sums give 134 + 26 + 13 =
// 173 and 214.
TEST_F(ParGenDialog, LayoutFollowsGenerationAndCollapsedSections) {
    Show();
    ExpectLayout(*this, *dlg_, {70, 134, 299, 257, 569, 610}, "generation 0, all expanded");
    EXPECT_TRUE(Check("CB_ModTCPs_Write_Regs_in_Read")->isVisible());
    EXPECT_FALSE(Check("CB_ModTCPs_Read_Input_Reg")->isVisible());

    // Each generation shows its own option box. With generation 1 the Modbus box is 3 lower in
    // height, 254 instead of 257, and the buttons and the dialog's end move up by the same 3.
    Devices()->setCurrentIndex(1);
    ExpectLayout(*this, *dlg_, {70, 134, 299, 254, 566, 607}, "generation 1, all expanded");
    EXPECT_FALSE(Check("CB_ModTCPs_Write_Regs_in_Read")->isVisible());
    EXPECT_TRUE(Check("CB_ModTCPs_Read_Input_Reg")->isVisible());
    EXPECT_EQ(Check("CB_ModTCPs_Read_Input_Reg")->y(), Edit("E_PORT")->y() + 34);

    for (const char* name : {"Select_Device", "PROFIBUS_Slave", "Modbus_TCP_Slave"}) {
        // The joined name is a temporary that lives to the end of this statement, so the pointer
        // stays valid for the whole lookup and click.
        ClickCorner(("Btn_Collapse_" + std::string(name)).c_str());
    }
    ExpectLayout(*this, *dlg_, {70, 102, 134, 26, 173, 214}, "all collapsed");
    EXPECT_FALSE(Devices()->isVisible());
    EXPECT_FALSE(Edit("E_ID_DEV_PROFI_Slave")->isVisible());
    // Each section has two corner buttons, and just the one that can act is shown: collapse while
    // open, expand while folded.
    EXPECT_FALSE(Get<QToolButton>("Btn_Collapse_PROFIBUS_Slave")->isVisible());
    EXPECT_TRUE(Get<QToolButton>("Btn_Expande_PROFIBUS_Slave")->isVisible());
    EXPECT_FALSE(dlg_->GB_PROFIBUS_Slave_Visible);

    // A collapsed Modbus section stays a strip when the generation changes.
    Devices()->setCurrentIndex(0);
    ExpectLayout(*this, *dlg_, {70, 102, 134, 26, 173, 214}, "all collapsed, generation 0");

    // The collapsed state outlives the showing; the values are refilled.
    dlg_->reject();
    Show();
    ExpectLayout(*this, *dlg_, {70, 102, 134, 26, 173, 214}, "shown again");
    EXPECT_FALSE(dlg_->GB_Select_Device_Visible);

    // The two folded sections above keep the Modbus top at 134, so the buttons land at 134 + 257 +
    // 13 = 404 and the height is 445.
    ClickCorner("Btn_Expande_Modbus_TCP_Slave");
    ExpectLayout(*this, *dlg_, {70, 102, 134, 257, 404, 445}, "only Modbus expanded");
    ClickCorner("Btn_Expande_Select_Device");
    ClickCorner("Btn_Expande_PROFIBUS_Slave");
    ExpectLayout(*this, *dlg_, {70, 134, 299, 257, 569, 610}, "all expanded again");
    EXPECT_TRUE(Devices()->isVisible());
    EXPECT_TRUE(Edit("E_ID_DEV_PROFI_Slave")->isVisible());
    EXPECT_FALSE(dlg_->edited) << "collapsing and expanding change nothing";
}

TEST_F(ParGenDialog, ActivationBringsATitleBarAboveTheScreenBackDown) {
    Show();
    // move() places the window frame, so a negative y puts the title bar above the screen, where
    // it could not be grabbed. Only y is corrected, to 0; x stays 40.
    dlg_->move(40, -30);
    dlg_->FormActivate();
    EXPECT_EQ(dlg_->frameGeometry().topLeft(), QPoint(40, 0));
    dlg_->move(40, 25);
    dlg_->FormActivate();
    EXPECT_EQ(dlg_->frameGeometry().topLeft(), QPoint(40, 25)) << "a window on screen stays put";
}

// A dot typed in an octet goes to the next one instead of into the text, so a whole address can be
// typed in one go. The chain runs on from the address to the mask and then to the gateway, and
// ends at E_GAT4.
TEST_F(ParGenDialog, DotKeyMovesAlongTheOctetChain) {
    Show();
    dlg_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_.get()));
    Edit("E_IP1")->setFocus(Qt::TabFocusReason);  // entering by tab selects the old text

    // With no widget given, each key goes to the field that has the focus at that moment, which is
    // how the text spreads over four fields. E_IP3 ends as "1" and not "01" or "10", so moving by
    // dot must also select the old text.
    QTest::keyClicks(nullptr, "192.168.1.20.");
    EXPECT_EQ(Edit("E_IP1")->text(), "192");
    EXPECT_EQ(Edit("E_IP2")->text(), "168");
    EXPECT_EQ(Edit("E_IP3")->text(), "1");
    EXPECT_EQ(Edit("E_IP4")->text(), "20");
    EXPECT_EQ(QApplication::focusWidget(), Edit("E_SM1"));

    // Continues from E_SM1, where the last dot left the focus. The eight numbers fill the mask and
    // the gateway, and the final dot has nowhere to go.
    QTest::keyClicks(nullptr, "255.255.0.0.10.0.0.9.");
    EXPECT_EQ(Edit("E_SM3")->text(), "0");
    EXPECT_EQ(Edit("E_GAT1")->text(), "10");
    EXPECT_EQ(Edit("E_GAT4")->text(), "9") << "the last octet drops the dot";
    EXPECT_EQ(QApplication::focusWidget(), Edit("E_GAT4"));

    // Outside the octets the dot is an ordinary character.
    Edit("E_PORT")->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(nullptr, "5.2");
    EXPECT_EQ(Edit("E_PORT")->text(), "5.2");
    EXPECT_TRUE(dlg_->edited);
}

// Return in a field presses OK; with the setting to jump on Enter it moves to the next field.
// Return on a focused button presses that button.
TEST_F(ParGenDialog, ReturnPressesOkOrMovesToTheNextField) {
    for (const bool jump : {false, true}) {
        SCOPED_TRACE(jump ? "jump on Enter" : "Return is OK");
        dlg_->SetJumpFieldOnEnter(jump);
        Show();
        dlg_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_.get()));
        Edit("E_PORT")->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(nullptr, "503");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The same key closes the dialog in the first round and leaves it open in the second.
        EXPECT_EQ(dlg_->isVisible(), jump);
        if (jump) {
            // Check boxes count as stops too: the option box of generation 0 comes after the port.
            EXPECT_EQ(QApplication::focusWidget(), Check("CB_ModTCPs_Write_Regs_in_Read"));
            Edit("E_IP1")->setFocus(Qt::TabFocusReason);
            // Enter on the keypad is a separate key code in Qt, so it needs its own check beside
            // Return.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
            EXPECT_EQ(QApplication::focusWidget(), Edit("E_IP2"));
            Get<QPushButton>("Btn_OK")->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        EXPECT_FALSE(dlg_->isVisible());
        EXPECT_EQ(dlg_->result(), QDialog::Accepted);
        EXPECT_NE(ReadFile(state_.Active.ParGenPath()).find("<TCP_PORT>503</TCP_PORT>"),
                  std::string::npos);
        // Removed so that the next round starts from the defaults again and the last check can
        // show that Cancel wrote nothing.
        std::filesystem::remove(state_.Active.ParGenPath());
    }
    // A focused Cancel is pressed by Return, as a click would.
    Show();
    dlg_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_.get()));
    // The jump setting is still on from the second round, so this also shows that it does not take
    // Return away from a focused button.
    Get<QPushButton>("Btn_Cancel")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(dlg_->isVisible());
    EXPECT_EQ(dlg_->result(), QDialog::Rejected);
    EXPECT_FALSE(std::filesystem::exists(state_.Active.ParGenPath()));
}

// Lowering a byte count below what the register map uses asks first, naming the rows: No returns
// to the byte count with nothing written, Yes saves. A count that leaves no row outside asks not.
TEST_F(ParGenDialog, ByteCountsThatLeaveMapRowsOutsideAreNamedBeforeSaving) {
    // The question is compared word for word below, which needs the real texts.
    FillDefaultTexts(state_.UiTexts);
    dlg_->ApplyTexts();
    project::SdoMap map;
    map.in = {{"1", "0", "1", ""}, {"2", "8", "9", ""}, {"3", "10", "11", ""}};
    // The question calls this entry row 1 although its first value is "4": rows are named by their
    // place in their own list, not by that value.
    map.out = {{"4", "0", "5", ""}};
    project::WriteSdo(state_.Active.SdoPath(), map);
    Show();
    dlg_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_.get()));
    // Types a count as a user would. The focus by tab selects the old count, so the keys replace
    // it.
    const auto typeCount = [&](const char* field, const char* count) {
        Edit(field)->setFocus(Qt::TabFocusReason);  // selects the old count
        QTest::keyClicks(nullptr, count);
    };
    typeCount("E_B_IN_PROFI_Slave", "9");
    typeCount("E_B_OUT_PROFI_Slave", "4");
    // Both counts were lowered from 244, yet one answer is enough: the findings for the two
    // directions are put together in a single question.
    prompts_.confirmAnswers = {false};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(prompts_.questions.size(), 1u);
    EXPECT_EQ(prompts_.questions[0].toStdString(),
              "The new byte counts leave rows of the register map outside the data that the "
              "master exchanges:\n\n"
              "Modbus Read: rows 2, 3 lie outside the 9 bytes that the master exchanges\n"
              "Modbus Write: row 1 lies outside the 4 bytes that the master exchanges\n\n"
              "Save the byte counts anyway? The rows then need new PROFIBUS addresses in Set "
              "Access; No returns to the byte count.");
    EXPECT_TRUE(dlg_->isVisible());
    EXPECT_FALSE(fs::exists(state_.Active.ParGenPath()));
    // After No the focus is on the first of the two counts at fault, with its text selected, so
    // the next keys replace the 9 without any clicking.
    EXPECT_EQ(QApplication::focusWidget(), Edit("E_B_IN_PROFI_Slave"));
    EXPECT_EQ(Edit("E_B_IN_PROFI_Slave")->selectedText(), "9");

    QTest::keyClicks(nullptr, "12");  // still leaves row 3 outside
    prompts_.confirmAnswers = {true};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(prompts_.questions.size(), 2u);
    EXPECT_FALSE(dlg_->isVisible());
    EXPECT_NE(ReadFile(state_.Active.ParGenPath()).find("<Profi_NB_IN>12</Profi_NB_IN>"),
              std::string::npos);

    // Now saved, the same counts ask nothing; nor does a count that grows.
    Show();
    typeCount("E_B_OUT_PROFI_Slave", "200");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The input count is still 12 with a row outside, but it equals the saved one, and the output
    // count grew from 4 to 200. Only a lowered count asks, so the total stays at 2.
    EXPECT_EQ(prompts_.questions.size(), 2u);
    EXPECT_EQ(dlg_->result(), QDialog::Accepted);
}

// ParGen.xml written by another program while the dialog was open is replaced only when the user
// says so; No keeps the other program's file and the dialog with its values.
TEST_F(ParGenDialog, FileChangedWhileOpenIsReplacedOnlyWhenTheUserSaysSo) {
    FillDefaultTexts(state_.UiTexts);
    // Gives the dialog a file to read at the showing, against which a later change can be noticed.
    project::WriteParGen(state_.Active.ParGenPath(), {});
    Show();
    Edit("E_PORT")->setText("503");
    // Stands for the other program: it writes the default fields with a different port while the
    // dialog is open.
    project::ParGenFields other;
    other.TCP_PORT = "1502";
    project::WriteParGen(state_.Active.ParGenPath(), other);
    const std::string written = ReadFile(state_.Active.ParGenPath());

    prompts_.confirmAnswers = {false};
    dlg_->SaveAndClose();
    ASSERT_EQ(prompts_.questions.size(), 1u);
    EXPECT_EQ(prompts_.questions[0].toStdString(),
              platform::ShownPath(state_.Active.ParGenPath()) +
                  " has changed since Set Communication read it (another program wrote it). "
                  "Replace it with the values shown here?");
    EXPECT_TRUE(dlg_->isVisible());
    EXPECT_EQ(Edit("E_PORT")->text(), "503");
    // The bytes are compared, so a No must leave the other program's file wholly untouched.
    EXPECT_EQ(ReadFile(state_.Active.ParGenPath()), written);

    // The No did not settle the matter: the file still differs from what the dialog read, so the
    // next save asks again, and this time replaces it.
    prompts_.confirmAnswers = {true};
    dlg_->SaveAndClose();
    EXPECT_FALSE(dlg_->isVisible());
    EXPECT_NE(ReadFile(state_.Active.ParGenPath()).find("<TCP_PORT>503</TCP_PORT>"),
              std::string::npos);
    // Unchanged since the last showing: nothing to ask.
    Show();
    dlg_->SaveAndClose();
    EXPECT_EQ(prompts_.questions.size(), 2u);
    EXPECT_FALSE(dlg_->isVisible());
}

TEST_F(ParGenDialog, OpensCentredOnTheScreen) {
    for (const char* name : {"Select_Device", "PROFIBUS_Slave", "Modbus_TCP_Slave"})
        ClickCorner(("Btn_Collapse_" + std::string(name)).c_str());  // small enough for any screen
    // Placed in the corner first, so that a centred position can only come from the showing.
    dlg_->move(0, 0);
    Show();
    const QRect screen = dlg_->screen()->availableGeometry();
    const QPoint off = dlg_->frameGeometry().center() - screen.center();
    // One pixel of play allows for rounding: a window and a screen whose sizes are not both odd or
    // both even cannot share an exact middle pixel.
    EXPECT_LE(std::abs(off.x()), 1);
    EXPECT_LE(std::abs(off.y()), 1);
}

// Tab passes the fields of a collapsed section by: nobody types into a field he cannot see.
TEST_F(ParGenDialog, TabSkipsTheFieldsOfCollapsedSections) {
    Show();
    dlg_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_.get()));
    // Sends one Tab from the given widget and returns the one that receives the focus.
    const auto tabFrom = [this](QWidget* start) {
        start->setFocus(Qt::TabFocusReason);
        QTest::keyClick(start, Qt::Key_Tab);
        return QApplication::focusWidget();
    };
    EXPECT_EQ(tabFrom(Devices()), Edit("E_ID_DEV_PROFI_Slave"));
    // The sections are folded one after the other, so the same Tab from the device list reaches
    // further each time: first the PROFIBUS fields, then the Modbus fields, then OK.
    ClickCorner("Btn_Collapse_PROFIBUS_Slave");
    EXPECT_EQ(tabFrom(Devices()), Edit("E_IP1"));
    ClickCorner("Btn_Collapse_Modbus_TCP_Slave");
    EXPECT_EQ(tabFrom(Devices()), Get<QPushButton>("Btn_OK"));
    ClickCorner("Btn_Expande_PROFIBUS_Slave");
    // Now only the Modbus section is folded, so Tab from the last PROFIBUS field passes over it to
    // OK.
    EXPECT_EQ(tabFrom(Edit("E_B_OUT_PROFI_Slave")), Get<QPushButton>("Btn_OK"));
    // The hidden values are still checked on OK.
    ClickCorner("Btn_Expande_Modbus_TCP_Slave");
    Edit("E_SM2")->setText("x");
    ClickCorner("Btn_Collapse_Modbus_TCP_Slave");
    EXPECT_FALSE(dlg_->Validate());
    EXPECT_EQ(prompts_.errors.back(), NumberedText(115));
}

// After the error box the failing field is in view, its section open, its text selected.
TEST_F(ParGenDialog, RefusedOkSelectsTheFailingField) {
    // Three rows fold the section that holds the failing field, so the refusal has to open it. The
    // E_PORT row folds the other section, where the field is already in view.
    const struct {
        const char* field;
        const char* text;
        const char* collapsed;  // the section folded before OK
        bool gateway;
    } cases[] = {
        {"E_IP3", "abc", "Modbus_TCP_Slave", false},
        {"E_GAT2", "x", "Modbus_TCP_Slave", true},
        {"E_PORT", "10000", "PROFIBUS_Slave", false},
        {"E_B_OUT_PROFI_Slave", "245", "PROFIBUS_Slave", false},
    };
    Show();
    for (const auto& c : cases) {
        // Brings the defaults back over the previous row's bad text. A refused OK writes nothing,
        // so there is still no file to read.
        ASSERT_TRUE(dlg_->LoadFromFiles());
        Check("CB_ModTCPs_EN_GAT")->setChecked(c.gateway);
        Edit(c.field)->setText(c.text);
        ClickCorner((std::string("Btn_Collapse_") + c.collapsed).c_str());
        // Moves the focus away from the failing field, so that finding it there afterwards is the
        // work of the refusal.
        Edit("E_IP1")->setFocus();

        dlg_->SaveAndClose();
        EXPECT_TRUE(dlg_->isVisible()) << c.field;
        EXPECT_TRUE(Edit(c.field)->isVisibleTo(dlg_.get())) << c.field;
        // Asks the dialog for its own focus widget, which works even when the window is not the
        // active one; QApplication::focusWidget() would need that.
        EXPECT_EQ(dlg_->focusWidget(), Edit(c.field)) << c.field;
        EXPECT_EQ(Edit(c.field)->selectedText(), c.text) << c.field;
        ClickCorner((std::string("Btn_Expande_") + c.collapsed).c_str());
    }
}

// A value typed as blanks is written as typed and read back as typed, so saving again gives the
// same file.
TEST_F(ParGenDialog, BlankValueSurvivesSavingTwice) {
    Show();
    Edit("E_GAT1")->setText("   ");  // GATEWAY is off: not checked, stored as typed
    dlg_->SaveAndClose();
    ASSERT_TRUE(fs::exists(state_.Active.ParGenPath()));
    const std::string first = ReadFile(state_.Active.ParGenPath());
    // Looked up in the raw text, because a parser with default options would drop a value made
    // only of blanks.
    EXPECT_NE(first.find("<TCP_GA_1>   </TCP_GA_1>"), std::string::npos) << first;

    Show();
    EXPECT_EQ(Edit("E_GAT1")->text(), "   ");
    EXPECT_FALSE(dlg_->edited);
    dlg_->SaveAndClose();
    EXPECT_EQ(ReadFile(state_.Active.ParGenPath()), first);
}

}  // namespace
}  // namespace tessel
