#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/AppState.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "shell/NewConfigurationDialog.h"
#include "shell/OpenConfigurationDialog.h"
#include "support/FakePrompts.h"
#include "support/NumberedTexts.h"

namespace tessel {
namespace {

namespace fs = std::filesystem;

using testing::NumberedText;
using testing::UseNumberedTexts;

// GoogleTest builds a new fixture for each test, so folders and recorded errors do not leak from
// one to the next. The derived fixtures own the dialog, and derived members are destroyed before
// these, so the dialog goes before the state and prompts it was given.
class ConfDialogs : public ::testing::Test {
  public:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        // With numbered texts a test can name the message it expects by number, as in
        // NumberedText(31), whatever the wording.
        UseNumberedTexts(state_.UiTexts);
        state_.SetAppDir(platform::PathFromUtf8(tmp_.path().toStdString()));
    }

    void MakeConfFolder(const std::string& name) {
        // An existing folder is no error here, and missing parents are created too.
        fs::create_directories(state_.ProjectsDir / platform::PathFromUtf8(name));
    }

    QTemporaryDir tmp_;
    AppState state_;
    platform::FakePrompts prompts_;
};

class NewConfDialog : public ConfDialogs {
  public:
    void SetUp() override {
        ConfDialogs::SetUp();
        dlg_ =
            std::make_unique<NewConfigurationDialog>(state_.UiTexts, state_.ProjectsDir, prompts_);
        name_ = dlg_->findChild<QLineEdit*>("E_New_Proj");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use name_
        // without checking it.
        ASSERT_NE(name_, nullptr);
    }

    void Show() {
        dlg_->open();
        QApplication::processEvents();
    }

    std::unique_ptr<NewConfigurationDialog> dlg_;
    QLineEdit* name_ = nullptr;
};

TEST_F(NewConfDialog, CreatesTheFolderWithBinAndOpensItUnderTheExactName) {
#ifdef _WIN32
    const std::string name = "Stra\u00dfe 2";  // Windows drops blanks at the end of a name
#else
    const std::string name = "Line 2 ";  // the trailing blank is part of the name
#endif
    Show();
    name_->setText(QString::fromStdString(name));
    // click() runs the connected handlers before it returns, so the outcome can be checked on the
    // next line.
    dlg_->findChild<QPushButton*>("Btn_OK")->click();

    EXPECT_TRUE(prompts_.errors.empty());
    EXPECT_FALSE(dlg_->isVisible());
    EXPECT_EQ(dlg_->result(), QDialog::Accepted);
    const fs::path folder = state_.ProjectsDir / platform::PathFromUtf8(name);
    EXPECT_TRUE(fs::is_directory(folder / "bin"));
    EXPECT_EQ(dlg_->CreatedName(), name);
    // A new configuration is just the folder with bin; neither of these files is expected yet.
    EXPECT_FALSE(fs::exists(folder / "ParGen.xml"));
    EXPECT_FALSE(fs::exists(folder / "sdo.xml"));

    // The next showing starts with an empty name.
    Show();
    EXPECT_EQ(name_->text(), "");
}

TEST_F(NewConfDialog, EnterInTheNameFieldIsOkOnce) {
    MakeConfFolder("Press");
    Show();
    dlg_->activateWindow();
    // Activation is up to the window system and may come later, so the keys wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_.get()));

    // A refused name shows its box once: Enter must not also reach a default button.
    QTest::keyClicks(name_, "Press");
    QTest::keyClick(name_, Qt::Key_Return);
    EXPECT_EQ(prompts_.errors, std::vector<QString>{NumberedText(31)});
    EXPECT_TRUE(dlg_->isVisible());

    // The refused text is still in the field, so these keys extend it to "Press 2".
    QTest::keyClicks(name_, " 2");
    // Key_Enter is the keypad's key and Key_Return the main one; both must work. The error count
    // stays at 1, left from the first attempt.
    QTest::keyClick(name_, Qt::Key_Enter);
    EXPECT_EQ(prompts_.errors.size(), 1u);
    EXPECT_EQ(dlg_->result(), QDialog::Accepted);
    EXPECT_TRUE(fs::is_directory(state_.ProjectsDir / "Press 2" / "bin"));
    EXPECT_EQ(dlg_->CreatedName(), "Press 2");
}

// A configuration read from a device exists nowhere else: Cancel, Escape and the close box ask
// before it is dropped, No keeps the dialog open with the read folder, Yes closes it (the caller
// removes the folder). New asks nothing, and neither does a quit that the system asks for.
TEST_F(NewConfDialog, DroppingAReadConfigurationIsAskedFirst) {
    const fs::path read = state_.ProjectsDir.parent_path() / ".read-from-device-7";
    fs::create_directories(read / "bin");
    std::ofstream(read / "bin" / "bank.bin") << "image";
    const QString question = NumberedText(TextNumber(Text::DropReadConfigurationQuestion));
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Cancel", [this] { dlg_->findChild<QPushButton*>("Btn_Cancel")->click(); }},
        {"Escape", [this] { QTest::keyClick(name_, Qt::Key_Escape); }},
        {"close box", [this] { dlg_->close(); }},
    };
    for (const auto& [way, act] : ways) {
        SCOPED_TRACE(way);
        dlg_->AdoptNext(read);
        Show();
        prompts_.questions.clear();
        prompts_.confirmAnswers = {false};
        act();
        EXPECT_EQ(prompts_.questions, std::vector<QString>{question});
        EXPECT_TRUE(dlg_->isVisible());
        EXPECT_TRUE(fs::exists(read / "bin" / "bank.bin"));
        prompts_.confirmAnswers = {true};
        act();
        EXPECT_FALSE(dlg_->isVisible());
        EXPECT_EQ(dlg_->result(), QDialog::Rejected);
        EXPECT_EQ(prompts_.questions.size(), 2u);
    }
    prompts_.questions.clear();
    Show();  // New
    QTest::keyClick(name_, Qt::Key_Escape);
    EXPECT_FALSE(dlg_->isVisible());
    dlg_->AdoptNext(read);
    Show();
    dlg_->DropWithoutAsking();
    dlg_->close();
    EXPECT_FALSE(dlg_->isVisible());
    EXPECT_TRUE(prompts_.questions.empty());
}

// A name to type and the number of the text expected in answer: 32 for an empty name, 31 for a
// folder that exists, 30 for the other refusals.
struct RefusedName {
    const char* name;
    int message;
};

TEST_F(NewConfDialog, RefusedNamesKeepTheDialogOpenAndChangeNothing) {
    MakeConfFolder("Plant");
    std::ofstream(state_.ProjectsDir / "notes") << "a file, not a configuration";
    state_.OpenConfiguration("Plant");
    const RefusedName cases[] = {
        {"", 32},
        {"Plant", 31},
        {"../x", 30},
        {"a/b", 30},
        {"..", 30},
        {".", 30},
        {"say \"hi\"", 30},
        {"C:x", 30},
        {"notes", 30},  // a file of that name: the
                        // folder cannot be created
#ifdef _WIN32
        {"Line 2 ", 30},
        {"Line 2.", 30},  // Windows would drop the blank or the period
        {"CON", 30},      // names of devices, in any letter case: the folder cannot be made
        {"com1", 30},
        {"LPT9", 30},
#endif
    };
    // A default-constructed directory_iterator is the end, so this counts the entries; the same
    // count afterwards shows that no case left a folder behind.
    const auto entriesBefore = std::distance(fs::directory_iterator(state_.ProjectsDir), {});
    for (const RefusedName& c : cases) {
        Show();
        name_->setText(c.name);
        // Cleared for each case, so that the comparison below sees exactly one message, the one
        // for this name.
        prompts_.errors.clear();
        dlg_->CreateAndClose();

        EXPECT_EQ(prompts_.errors, std::vector<QString>{NumberedText(c.message)}) << c.name;
        EXPECT_TRUE(dlg_->isVisible()) << c.name;
        EXPECT_EQ(name_->text(), c.name) << "the typed name stays for correcting";
        EXPECT_EQ(dlg_->CreatedName(), "") << c.name;
        // Closes the dialog that the refusal left open, so the next case starts with a new
        // showing.
        dlg_->reject();
    }
    // "../x" taken as a path from the projects folder would land here.
    EXPECT_FALSE(fs::exists(state_.AppDir / "x")) << "nothing outside PROJECTS";
    EXPECT_EQ(std::distance(fs::directory_iterator(state_.ProjectsDir), {}), entriesBefore);
}

TEST_F(NewConfDialog, MissingProjectsFolderIsARefusedName) {
    // The name itself is acceptable, but its parent folder is gone. The test expects the same text
    // 30 as for a folder that cannot be created.
    fs::remove_all(state_.ProjectsDir);
    Show();
    name_->setText("Plant");
    dlg_->CreateAndClose();
    EXPECT_EQ(prompts_.errors, std::vector<QString>{NumberedText(30)});
    EXPECT_TRUE(dlg_->isVisible());
    EXPECT_EQ(dlg_->CreatedName(), "");
}

class OpenConfDialog : public ConfDialogs {
  public:
    void SetUp() override {
        ConfDialogs::SetUp();
        // The dialog gets state_.Active before a test opens anything, so it has to look at the
        // active configuration when shown, not when built.
        dlg_ = std::make_unique<OpenConfigurationDialog>(state_.UiTexts, state_.ProjectsDir,
                                                         state_.Active, prompts_);
        list_ = dlg_->findChild<QListWidget*>("ListBox1");
        ASSERT_NE(list_, nullptr);
    }

    void Show() {
        dlg_->open();
        QApplication::processEvents();
    }

    // Reads the names from the widget itself, so a test can compare what the user sees with the
    // dialog's own SL.
    std::vector<std::string> ListedNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < list_->count(); ++i)
            names.push_back(list_->item(i)->text().toStdString());
        return names;
    }

    std::unique_ptr<OpenConfigurationDialog> dlg_;
    QListWidget* list_ = nullptr;
};

TEST_F(OpenConfDialog, ListsTheFoldersByNameWithLetterCaseAside) {
    for (const char* name : {"Beta", "alpha", "Gamma 3", "Ünïcode", "ALPHA 2"})
        MakeConfFolder(name);
    std::ofstream(state_.ProjectsDir / "readme.txt") << "not a configuration";
    // Plain byte order would put "ALPHA 2" first and "alpha" after "Gamma 3". With case aside,
    // "alpha" leads because it is the beginning of "ALPHA 2".
    std::vector<std::string> expected = {"alpha", "ALPHA 2", "Beta", "Gamma 3", "Ünïcode"};
#ifndef _WIN32
    // Names that only a file system with letter case and without backslashes can hold side by
    // side, made outside the configurator: "beta" is listed after "Beta", "bad\name" (which New
    // refuses) is not listed.
    MakeConfFolder("beta");
    MakeConfFolder("bad\\name");
    // Index 3 is just after "Beta" at index 2 and before "Gamma 3".
    expected.insert(expected.begin() + 3, "beta");
#endif

    Show();
    EXPECT_EQ(dlg_->SL, expected);
    EXPECT_EQ(ListedNames(), expected);
}

TEST_F(OpenConfDialog, ANameTooLongForTheListShowsWholeAsToolTip) {
    // Wide letters make the name overflow the list, while 150 characters stay within the usual
    // limit of 255 for a file name. It sorts before "Short", so it is item 0.
    const std::string longName(150, 'M');
    for (const std::string& name : {std::string("Short"), longName}) MakeConfFolder(name.c_str());
    Show();
    ASSERT_EQ(list_->count(), 2);
    EXPECT_EQ(list_->item(0)->toolTip(), QString::fromStdString(longName));
    EXPECT_TRUE(list_->item(1)->toolTip().isEmpty()) << "a name that fits keeps the list's hint";
}

struct Preselection {
    const char* active;                   // nullptr: no configuration open
    std::optional<std::string> selected;  // no value: the first listed folder
};

TEST_F(OpenConfDialog, PreselectsTheActiveConfigurationIgnoringLetterCase) {
    for (const char* name : {"Plant North", "PRESS", "Ärger"}) MakeConfFolder(name);
    // The cases share one dialog, so their order matters: "press" selects "PRESS", and "Deleted",
    // for which no folder exists, must then fall back to the first entry instead of keeping that
    // selection.
    const Preselection cases[] = {
        {"Plant North", "Plant North"}, {"plant north", "Plant North"}, {"press", "PRESS"},
        {"Deleted", std::nullopt},      {nullptr, std::nullopt},
    };
    for (const Preselection& c : cases) {
        if (c.active) {
            state_.OpenConfiguration(c.active);
        } else {
            state_.CloseConfiguration();
        }
        Show();
        // SL is filled by the showing, so it is read after Show. Here its first name is "Plant
        // North", as "l" sorts before "r".
        const std::string want = c.selected.value_or(dlg_->SL.at(0));
        const std::string label = c.active ? c.active : "(none open)";
        ASSERT_NE(list_->currentItem(), nullptr) << label;
        EXPECT_EQ(list_->currentItem()->text().toStdString(), want) << label;
        EXPECT_EQ(dlg_->chosenName, want) << label;
        dlg_->reject();
    }
    // Only a to z are folded: other letters must match exactly.
    EXPECT_GE(dlg_->FindConfiguration("Ärger"), 0);
    // "RGER" would match, but "ä" and "Ä" are different letters here, so the result is -1, not
    // found.
    EXPECT_EQ(dlg_->FindConfiguration("äRGER"), -1);
    EXPECT_EQ(dlg_->FindConfiguration("ÄRGER"), dlg_->FindConfiguration("Ärger"));
}

TEST_F(OpenConfDialog, ChoosingAnotherItemAndOkReturnsItsName) {
    for (const char* name : {"One", "Two"}) MakeConfFolder(name);
    state_.OpenConfiguration("One");
    Show();
    // The index found in SL serves as a row of the list, which holds only while both have the same
    // order.
    const int other = dlg_->FindConfiguration("Two");
    list_->setCurrentRow(other);
    dlg_->findChild<QPushButton*>("Btn_OK")->click();
    EXPECT_EQ(dlg_->result(), QDialog::Accepted);
    EXPECT_EQ(dlg_->chosenName, "Two");
    EXPECT_EQ(state_.Active.Name(), "One") << "the main window, not the dialog, opens it";
}

// Return on the list's entry or on the focused OK opens; so does a double-click on an entry.
TEST_F(OpenConfDialog, ReturnAndDoubleClickOpenTheEntry) {
    for (const char* name : {"One", "Three", "Two"}) MakeConfFolder(name);
    const auto showActive = [this] {
        Show();
        dlg_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg_.get()));
    };
    showActive();
    list_->setFocus();
    // No configuration is open, so the first entry, "One", is preselected and Down moves to
    // "Three". The keys go to the widget that has the focus, as real typing would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(dlg_->isVisible());
    EXPECT_EQ(dlg_->result(), QDialog::Accepted);
    EXPECT_EQ(dlg_->chosenName, "Three");

    showActive();
    // The new showing preselects "One" again although "Three" was chosen last, because accepting
    // the dialog does not change the active configuration.
    dlg_->findChild<QPushButton*>("Btn_OK")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dlg_->result(), QDialog::Accepted);
    EXPECT_EQ(dlg_->chosenName, "One");

    showActive();
    // Item 2 is "Two". The rectangle is in the viewport's coordinates, hence the mapping to the
    // dialog's before the window gets the click.
    const QRect entry = list_->visualItemRect(list_->item(2));
    // Through the window, as the system delivers it, so that the two clicks make a double-click.
    QTest::mouseDClick(dlg_->windowHandle(), Qt::LeftButton, {},
                       list_->viewport()->mapTo(dlg_.get(), entry.center()));
    EXPECT_FALSE(dlg_->isVisible());
    EXPECT_EQ(dlg_->result(), QDialog::Accepted);
    EXPECT_EQ(dlg_->chosenName, "Two");
}

TEST_F(OpenConfDialog, EmptyListKeepsTheLastNameAndOkStillCloses) {
    Show();  // the first showing of the run finds no folder
    EXPECT_EQ(list_->count(), 0);
    dlg_->findChild<QPushButton*>("Btn_OK")->click();
    EXPECT_EQ(dlg_->result(), QDialog::Accepted);
    EXPECT_EQ(dlg_->chosenName, "");

    // The same dialog must find a folder made after its first showing.
    MakeConfFolder("Only");
    Show();
    EXPECT_EQ(dlg_->chosenName, "Only");
    // Cancel changes only the result: the preselected name stays in chosenName, which is why
    // callers need the result to tell whether to open it.
    dlg_->findChild<QPushButton*>("Btn_Cancel")->click();
    EXPECT_EQ(dlg_->result(), QDialog::Rejected);

    fs::remove_all(state_.ProjectsDir / "Only");
    Show();
    EXPECT_EQ(list_->count(), 0);
    EXPECT_EQ(dlg_->chosenName, "Only") << "kept between showings";
    dlg_->reject();
}

}  // namespace
}  // namespace tessel
