// Set Access from the keyboard alone: leaving and confirming, moving between cells, typing,
// pasting and undoing, and what Escape does to the work in the tables.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "editors/RegisterMapDialog.h"
#include "editors/ValuePanel.h"
#include "localisation/UiTexts.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"
#include "project/ParGenFile.h"
#include "project/SdoFile.h"
#include "support/FakePrompts.h"
#include "support/TempDir.h"

namespace tessel {
namespace {

using platform::Q;
using platform::S;
using testing::TempDir;

// One configuration with a Read table of two rows, its Set Access dialog shown on Modbus Read
// with the focus in the table.
struct ShownSetAccess {
    TempDir dir;
    AppState state;
    platform::FakePrompts prompts;
    RegisterMapDialog dlg{state.UiTexts, state.Active, state.SaveTo, prompts};

    explicit ShownSetAccess(bool jumpFieldOnEnter = false) {
        FillDefaultTexts(state.UiTexts);
        dlg.ApplyTexts();
        state.Active.Open(dir.path().parent_path(), platform::PathToUtf8(dir.path().filename()));
        project::WriteParGen(state.Active.ParGenPath(), {});
        project::WriteSdo(state.Active.SdoPath(),
                          {{{"1", "0", "1", "a"}, {"2", "2", "3", "b"}}, {}, 2, 0});
        dlg.SetJumpFieldOnEnter(jumpFieldOnEnter);
        dlg.show();
        dlg.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
        dlg.PC_Access->setCurrentWidget(dlg.TS_Mod_Read);
        Read().setFocus();
        Read().setCurrentCell(0, 1);
        QApplication::processEvents();
    }
    QTableWidget& Read() { return *dlg.ASG_Read; }
    std::string Cell(int row, int column) { return S(Read().item(row - 1, column)->text()); }
    // Where the table's current cell is, as (data row, column).
    std::pair<int, int> Current() { return {Read().currentRow() + 1, Read().currentColumn()}; }
    QWidget* Focus() { return QApplication::focusWidget(); }
    bool Editing() { return qobject_cast<QLineEdit*>(Focus()) != nullptr; }
};

// Keys to whatever has the focus, as the user types them.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QApplication::processEvents();  // an editor commits its text queued
}
void Type(const QString& text) {
    for (const QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QApplication::processEvents();
}

TEST(SetAccessKeys, EscapeAndCancelAskOnlyWhenTheTablesChanged) {
    struct Case {
        const char* change;
        bool viaCancel;  // the Cancel button from the keyboard, else Escape in the table
        bool asked;
    } cases[] = {
        {"nothing", false, false}, {"typed", false, true},         {"pasted", true, true},
        {"imported", false, true}, {"typed, undone", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ShownSetAccess s;
        const std::string change = c.change;
        if (change.starts_with("typed")) {
            Type("7");
            Press(Qt::Key_Return);
        } else if (change == "pasted") {
            QGuiApplication::clipboard()->setText("9\t9\n9\t9\n");
            Press(Qt::Key_V, Qt::ControlModifier);
        } else if (change == "imported") {
            const auto csv = s.dir.Write(
                "m.csv", "table,address,profibus_high,profibus_low,mnemonic\r\nread,5,0,1,x\r\n");
            s.prompts.openAnswers = {Q(platform::PathToUtf8(csv))};
            s.dlg.Btn_Import->click();
        }
        if (change.ends_with("undone")) Press(Qt::Key_Z, Qt::ControlModifier);
        const std::string before = s.Cell(1, 1);

        // No keeps the dialog and every edit.
        s.prompts.confirmAnswers = {false};
        if (c.viaCancel) {
            s.dlg.Btn_Cancel->setFocus();
            Press(Qt::Key_Space);
        } else {
            Press(Qt::Key_Escape);
        }
        ASSERT_EQ(s.prompts.questions.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(S(s.prompts.questions[0]), "Do you want to exit without saving changes?");
            EXPECT_TRUE(s.dlg.isVisible());
            EXPECT_EQ(s.Cell(1, 1), before);
            s.prompts.confirmAnswers = {true};
            s.dlg.Btn_Cancel->click();
        }
        EXPECT_FALSE(s.dlg.isVisible());
        EXPECT_EQ(s.dlg.result(), QDialog::Rejected);
    }
}

// The combo box whose line editor has the focus, or the widget itself.
QWidget* InCombo(QWidget* focus) {
    auto* combo = focus ? qobject_cast<QComboBox*>(focus->parentWidget()) : nullptr;
    return combo && combo->lineEdit() == focus ? combo : focus;
}

TEST(SetAccessKeys, FocusLeavesTheTableForTheButtonsAndComesBack) {
    ShownSetAccess s;
    // The fields of the current row's value description first, then the buttons.
    const ValuePanel& panel = *s.dlg.P_Value;
    const QList<QWidget*> after = {panel.CB_Type,    panel.E_Scale,    panel.E_Offset,
                                   panel.E_Unit,     panel.E_Note,     s.dlg.Btn_OK,
                                   s.dlg.Btn_Cancel, s.dlg.Btn_DelRow, s.dlg.Btn_InsRow,
                                   s.dlg.Btn_Import, s.dlg.Btn_Export};
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(InCombo(s.Focus()), after[0]);
    for (int i = 1; i < after.size(); ++i) {
        Press(Qt::Key_Tab);
        EXPECT_EQ(InCombo(s.Focus()), after[i]) << i;
    }
    // Back into the table, on the cell it left.
    s.Read().setFocus();
    Press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(s.Focus(), s.dlg.PC_Access->tabBar());
    Press(Qt::Key_Tab);
    EXPECT_EQ(s.Focus(), &s.Read());
    EXPECT_EQ(s.Current(), std::pair(1, 1));

    // Tab runs through the cells and leaves after the last one; Shift+Tab before the first.
    Press(Qt::Key_Tab);
    EXPECT_EQ(s.Current(), std::pair(1, 2));
    s.Read().setCurrentCell(243, 4);
    Press(Qt::Key_Tab);
    EXPECT_EQ(InCombo(s.Focus()), panel.CB_Type);
    s.Read().setFocus();
    s.Read().setCurrentCell(0, 1);
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(s.Focus(), s.dlg.PC_Access->tabBar());
}

TEST(SetAccessKeys, ButtonsHaveMnemonicsAndCtrlReturnConfirms) {
    for (const char* language : {"English", "Italiano", "Deutsch"}) {
        SCOPED_TRACE(language);
        ShownSetAccess s;
        std::string name = language;
        LoadLanguage(s.state.UiTexts, std::filesystem::path(TESSEL_SOURCE_DIR) / "assets/LANGUAGE",
                     name);
        s.dlg.ApplyTexts();
        QString letters;
        for (QPushButton* button : {s.dlg.Btn_OK, s.dlg.Btn_Cancel, s.dlg.Btn_DelRow,
                                    s.dlg.Btn_InsRow, s.dlg.Btn_Import, s.dlg.Btn_Export}) {
            const QString text = button->text();
            ASSERT_EQ(text.count('&'), 1) << S(text);
            const QChar letter = text.at(text.indexOf('&') + 1).toLower();
            EXPECT_FALSE(letters.contains(letter)) << S(text);
            letters += letter;
            // The caption without the mark is the text of the table.
            EXPECT_NE(S(QString(text).remove('&')), "");
        }
    }
    // Alt and the letter press the button, wherever the focus is.
    ShownSetAccess s;
    const QString import = s.dlg.Btn_Import->text();
    ASSERT_TRUE(import.contains('&'));
    const QChar letter = import.at(import.indexOf('&') + 1);
    Press(static_cast<Qt::Key>(letter.toUpper().unicode()), Qt::AltModifier);
    // The button shows itself pressed for a moment before it acts.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s.prompts.lastOpenFilter.isEmpty(); }));

    // A typed cell with its editor still open is saved by Ctrl+Return.
    Type("42");
    ASSERT_TRUE(s.Editing());
    Press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(s.dlg.isVisible());
    EXPECT_EQ(s.dlg.result(), QDialog::Accepted);
    EXPECT_EQ(project::ReadSdo(s.state.Active.SdoPath()).in.at(0).Address, "42");
}

// Set Access opens with the focus on the first cell of the table in front, so typing fills that
// cell and Return moves on instead of saving and closing; every showing starts there again.
TEST(SetAccessKeys, OpensWithTheFocusOnTheFirstCellOfTheTableInFront) {
    TempDir dir;
    AppState state;
    FillDefaultTexts(state.UiTexts);
    state.Active.Open(dir.path().parent_path(), platform::PathToUtf8(dir.path().filename()));
    platform::FakePrompts prompts;
    RegisterMapDialog dlg{state.UiTexts, state.Active, state.SaveTo, prompts};
    dlg.ApplyTexts();
    struct Showing {
        QWidget* focus = nullptr;
        std::pair<int, int> current;
        std::string typed;
        bool stillOpen = false;
    };
    std::vector<Showing> showings;
    const auto showOnce = [&](const std::function<void()>& before) {
        QTimer::singleShot(0, &dlg, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
            Showing seen;
            seen.focus = QApplication::focusWidget();
            QTableWidget* table =
                dlg.PC_Access->currentWidget() == dlg.TS_Mod_Read ? dlg.ASG_Read : dlg.ASG_Write;
            seen.current = {table->currentRow(), table->currentColumn()};
            Type("12");
            Press(Qt::Key_Return);
            seen.typed = S(table->item(0, 1)->text());
            seen.stillOpen = dlg.isVisible();
            showings.push_back(seen);
            before();
            prompts.confirmAnswers = {true};
            dlg.reject();
        });
        dlg.exec();
    };
    showOnce([&] {
        dlg.PC_Access->setCurrentWidget(dlg.TS_Mod_Read);
        dlg.ASG_Read->setCurrentCell(40, 3);
    });
    showOnce([] {});
    ASSERT_EQ(showings.size(), 2u);
    EXPECT_EQ(showings[0].focus, dlg.ASG_Write);
    EXPECT_EQ(showings[1].focus, dlg.ASG_Read);
    for (const Showing& seen : showings) {
        EXPECT_EQ(seen.current, std::pair(0, 1));
        EXPECT_EQ(seen.typed, "12");
        EXPECT_TRUE(seen.stillOpen);
    }
}

// Over an sdo.xml that cannot be used, Yes starts with empty tables, typed from the keyboard;
// Ctrl+Return saves the new file and keeps the old one beside it, which the user is told.
TEST(SetAccessKeys, UnreadableMapIsKeptBesideTheNewOneTypedIntoEmptyTables) {
    TempDir dir;
    AppState state;
    FillDefaultTexts(state.UiTexts);
    state.Active.Open(dir.path().parent_path(), platform::PathToUtf8(dir.path().filename()));
    const std::string broken = "<COBID><ProfiBUS_IN><row Address=\"9\"/>";
    dir.Write("sdo.xml", broken);
    platform::FakePrompts prompts;
    prompts.confirmAnswers = {true};
    RegisterMapDialog dlg{state.UiTexts, state.Active, state.SaveTo, prompts};
    dlg.ApplyTexts();
    std::string note;
    QTimer::singleShot(0, &dlg, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
        note = S(dlg.L_Files_Note->text());
        Type("7");
        Press(Qt::Key_Tab);
        Type("0");
        Press(Qt::Key_Tab);
        Type("1");
        Press(Qt::Key_Return, Qt::ControlModifier);
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(note,
              "sdo.xml cannot be read: the tables start empty, and OK keeps the unreadable file "
              "beside the new one.");
    const project::SdoMap saved = project::ReadSdo(state.Active.SdoPath());
    EXPECT_TRUE(saved.in.empty());
    ASSERT_EQ(saved.out.size(), 1u);  // the first showing is on Modbus Write
    EXPECT_EQ(saved.out[0].Address, "7");
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().starts_with("sdo.xml.unreadable-"))
            aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(testing::ReadFile(aside[0]), broken);
    ASSERT_EQ(prompts.notices.size(), 1u);
    EXPECT_EQ(S(prompts.notices[0]),
              "The unreadable file was kept as " + platform::ShownPath(aside[0]) + ".");
}

TEST(SetAccessKeys, ReturnOnTheFocusedOkSaves) {
    ShownSetAccess s;
    s.dlg.Btn_OK->setFocus();
    Press(Qt::Key_Return);
    EXPECT_EQ(s.dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(s.dlg.isVisible());
}

TEST(SetAccessKeys, TabAndReturnMoveWithoutOpeningAnEditor) {
    for (const bool jump : {false, true}) {
        SCOPED_TRACE(jump ? "JumpFieldOnEnter" : "Return moves down");
        ShownSetAccess s(jump);
        Type("7");
        ASSERT_TRUE(s.Editing());
        Press(Qt::Key_Tab);
        EXPECT_EQ(s.Cell(1, 1), "7");
        EXPECT_EQ(s.Current(), std::pair(1, 2));
        EXPECT_FALSE(s.Editing());
        // The table's own keys apply at once: undo the typed cell, which becomes current again.
        Press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(s.Cell(1, 1), "1");
        EXPECT_EQ(s.Current(), std::pair(1, 1));

        Type("5");
        Press(Qt::Key_Return);
        EXPECT_EQ(s.Cell(1, 1), "5");
        EXPECT_EQ(s.Current(), jump ? std::pair(1, 2) : std::pair(2, 1));
        EXPECT_FALSE(s.Editing());
        Press(Qt::Key_Return);  // no editor: moves on the same way
        EXPECT_EQ(s.Current(), jump ? std::pair(1, 3) : std::pair(3, 1));
        EXPECT_FALSE(s.Editing());
        // F2 opens the editor on the current cell.
        Press(Qt::Key_F2);
        EXPECT_TRUE(s.Editing());
        Press(Qt::Key_Escape);
        EXPECT_FALSE(s.Editing());
        EXPECT_TRUE(s.dlg.isVisible());
    }
}

TEST(SetAccessKeys, BlockPastedIntoAnOpenEditorGoesToTheTable) {
    ShownSetAccess s;
    s.Read().setCurrentCell(4, 1);
    Type("1");
    ASSERT_TRUE(s.Editing());
    QGuiApplication::clipboard()->setText("10\t0\t1\tx\n11\t2\t3\ty\n");
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(s.prompts.errors.empty());
    EXPECT_FALSE(s.Editing());
    EXPECT_EQ(s.Cell(5, 1), "10");
    EXPECT_EQ(s.Cell(6, 4), "y");
    // One cell of text still pastes into the editor; one copied cell without its line end.
    s.Read().setCurrentCell(9, 4);
    Type("a");
    QGuiApplication::clipboard()->setText("bc");
    Press(Qt::Key_V, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText("\"d \"\"e\"\"\"\n");
    Press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(s.Editing());
    EXPECT_EQ(S(qobject_cast<QLineEdit*>(s.Focus())->text()), "abcd \"e\"");
}

TEST(SetAccessKeys, HomeAndTypingStayInTheEditableColumns) {
    ShownSetAccess s;
    s.Read().setCurrentCell(1, 3);
    Press(Qt::Key_Home);
    EXPECT_EQ(s.Current(), std::pair(2, 1));
    Press(Qt::Key_Left);
    EXPECT_EQ(s.Current(), std::pair(2, 1));
    Press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(s.Current(), std::pair(1, 1));
    // Typing a number lands in the current cell, never jumps to a row of that number.
    s.Read().setCurrentCell(7, 1);
    Type("101");
    Press(Qt::Key_Return);
    EXPECT_EQ(s.Cell(8, 1), "101");
    EXPECT_EQ(s.Current(), std::pair(9, 1));
}

TEST(SetAccessKeys, RedoOfAPasteSelectsTheBlockAgain) {
    ShownSetAccess s;
    s.Read().setCurrentCell(9, 1);
    QGuiApplication::clipboard()->setText("1\t2\n3\t4\n5\t6\n");
    Press(Qt::Key_V, Qt::ControlModifier);
    Press(Qt::Key_Z, Qt::ControlModifier);
    s.Read().setCurrentCell(0, 4);
    Press(Qt::Key_Y, Qt::ControlModifier);
    const auto ranges = s.Read().selectedRanges();
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_EQ(ranges[0].topRow(), 9);
    EXPECT_EQ(ranges[0].leftColumn(), 1);
    EXPECT_EQ(ranges[0].bottomRow(), 11);
    EXPECT_EQ(ranges[0].rightColumn(), 2);
    EXPECT_EQ(s.Current(), std::pair(10, 1));
}

}  // namespace
}  // namespace tessel
