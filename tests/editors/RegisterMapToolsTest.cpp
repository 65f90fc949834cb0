// Set Access beyond typing: CSV import and export, clipboard keys, undo, the byte map.
#include <array>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "editors/ByteMapPage.h"
#include "editors/RegisterMapDialog.h"
#include "editors/RegisterTableEditing.h"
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
using testing::ReadFile;
using testing::TempDir;

using Cells = std::array<std::string, 4>;
using Rows = std::vector<Cells>;  // rows 1, 2, ... of a table; later rows empty

// Table() reads exactly this many rows, indices 0 to 243, and the last row is number 244 in the
// messages. The constant has to agree with the dialog's tables.
constexpr int kRows = 244;

// One configuration with its own Set Access dialog.
struct Configuration {
    // Members are destroyed in reverse order, so the dialog goes before the prompts, state and
    // folder it works with. Keep dlg last when adding members.
    TempDir dir;
    AppState state;
    platform::FakePrompts prompts;
    // The dialog is built before the constructor body runs, while the state is still unfilled.
    // This works because it refers to these objects instead of keeping copies, which also lets a
    // test change texts or queue answers later.
    RegisterMapDialog dlg{state.UiTexts, state.Active, state.SaveTo, prompts};

    // The two counts become the upper bounds of the PROFIBUS addresses: with "8", an address of 8
    // is accepted and 9 is refused. Nothing is loaded into the tables here, so a test that needs
    // rows calls Save and then LoadFromFiles, or shows the dialog.
    explicit Configuration(const std::string& nbIn = "244", const std::string& nbOut = "244") {
        FillDefaultTexts(state.UiTexts);
        state.Active.Open(dir.path().parent_path(), platform::PathToUtf8(dir.path().filename()));
        // A documents folder inside the temporary directory keeps the user's own folder out of the
        // test and gives the export test a known first proposal.
        state.SaveTo = SaveFolders(Documents());
        project::ParGenFields fields;
        fields.Profi_NB_IN = nbIn;
        fields.Profi_NB_OUT = nbOut;
        project::WriteParGen(state.Active.ParGenPath(), fields);
    }
    // Writes the file only; tables that are already filled do not change until the dialog loads
    // again.
    void Save(const project::SdoMap& map) { project::WriteSdo(state.Active.SdoPath(), map); }
    std::filesystem::path Documents() const { return dir / "Documents"; }
    // Gives the four data columns of one table. Blank rows at the end are dropped so that expected
    // values list just the used rows, while blank rows above a used one stay: three rows pasted at
    // row 10 of an empty table give 12 entries.
    Rows Table(bool write) const {
        const QTableWidget& table = write ? *dlg.ASG_Write : *dlg.ASG_Read;
        Rows rows;
        for (int r = 0; r < kRows; ++r) {
            Cells cells;
            // Column 0 holds the row number, hence c + 1. The item pointer is used unchecked, so
            // all 244 rows must have items in columns 1 to 4.
            for (int c = 0; c < 4; ++c) cells[c] = S(table.item(r, c + 1)->text());
            rows.push_back(cells);
        }
        while (!rows.empty() && rows.back() == Cells{}) rows.pop_back();
        return rows;
    }
    // The same label also shows the "File saved" note after an export, so its text is not
    // necessarily a byte map summary.
    std::string Summary() const { return S(dlg.L_Map_Summary->text()); }
};

// Keys as the user presses them on a table.
void Press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    // The key goes straight to the given widget, so the dialog need not be shown or have the
    // focus. Ctrl is the default modifier; plain keys such as Delete must pass Qt::NoModifier.
    QTest::keyClick(target, key, modifiers);
}

// Rows count from 1 as in the dialog, but columns are table indices, with 0 for the row numbers.
// Select(table, 10, 1, 10, 1) therefore means row index 9, the address column. The current cell is
// set before the range because moving it can replace the selection.
void Select(QTableWidget& table, int top, int left, int bottom, int right) {
    table.clearSelection();
    table.setCurrentCell(top - 1, left);
    table.setRangeSelected({top - 1, left, bottom - 1, right}, true);
}

const std::string kHeader = "table,address,profibus_high,profibus_low,mnemonic\r\n";

// Import replaces the tables instead of adding to them: the row "old" must be gone afterwards. The
// data reaches sdo.xml through OK alone.
TEST(SetAccessTools, ImportFillsTheTablesAndOkSavesThem) {
    Configuration c("8", "8");
    c.Save({{{"1", "0", "1", "old"}}, {}, 1, 0});
    const std::string before = ReadFile(c.state.Active.SdoPath());
    ASSERT_TRUE(c.dlg.LoadFromFiles());
    // One file covers several reading rules at once: a byte order mark, semicolons as separators,
    // a quoted field that contains the separator, a non-ASCII letter, and a write row ahead of the
    // read row. Each row still lands in row 1 of its own table.
    const auto csv = c.dir.Write("plant.csv",
                                 "\xEF\xBB\xBFtable;address;profibus_high;profibus_low;"
                                 "mnemonic\r\nwrite;7;0;1;\"a; b\"\r\nread;5;2;3;"
                                 "Temp\xC3\xA9rature\r\n");
    c.prompts.openAnswers = {Q(platform::PathToUtf8(csv))};
    c.dlg.Btn_Import->click();
    // The streamed message is evaluated only when the assertion fails, so errors[0] is not touched
    // while the list is empty.
    ASSERT_TRUE(c.prompts.errors.empty()) << S(c.prompts.errors[0]);
    EXPECT_EQ(S(c.prompts.lastOpenFilter), "CSV files (*.csv)");
    EXPECT_EQ(c.Table(false), (Rows{{"5", "2", "3", "Temp\xC3\xA9rature"}}));
    EXPECT_EQ(c.Table(true), (Rows{{"7", "0", "1", "a; b"}}));
    EXPECT_EQ(ReadFile(c.state.Active.SdoPath()), before);  // nothing saved before OK

    c.dlg.Btn_OK->click();
    EXPECT_EQ(c.dlg.result(), QDialog::Accepted);
    const project::SdoMap saved = project::ReadSdo(c.state.Active.SdoPath());
    EXPECT_EQ(saved.in, (std::vector<project::SdoRow>{{"5", "2", "3", "Temp\xC3\xA9rature"}}));
    EXPECT_EQ(saved.out, (std::vector<project::SdoRow>{{"7", "0", "1", "a; b"}}));
}

// The whole file has to be checked before a table is touched. The first data row is valid, yet it
// must not appear after the second one is refused.
TEST(SetAccessTools, FaultyImportNamesTheLineAndChangesNothing) {
    Configuration c("8", "8");
    c.Save({{{"1", "0", "1", "kept"}}, {}, 1, 0});
    ASSERT_TRUE(c.dlg.LoadFromFiles());
    const auto csv = c.dir.Write("bad.csv", kHeader + "read,1,0,1,\r\nread,2,9,0,\r\n");
    c.prompts.openAnswers = {Q(platform::PathToUtf8(csv))};
    c.dlg.Btn_Import->click();
    ASSERT_EQ(c.prompts.errors.size(), 1u);
    EXPECT_EQ(
        S(c.prompts.errors[0]),
        "CSV line 3: Modbus Read Error row 2!! Address PROFIBUS High must be between 0 and 8");
    EXPECT_EQ(c.Table(false), (Rows{{"1", "0", "1", "kept"}}));

    c.prompts.errors.clear();
    // The earlier click used up the one queued answer, so this dialog returns no file. That must
    // count as neither an error nor an empty import.
    c.dlg.Btn_Import->click();  // cancelled file dialog
    EXPECT_TRUE(c.prompts.errors.empty());
    EXPECT_EQ(c.Table(false), (Rows{{"1", "0", "1", "kept"}}));
}

// A file that would empty the tables asks first; rows left out for a blank address are named.
TEST(SetAccessTools, ImportSaysWhatItLeavesOutAndAsksBeforeEmptying) {
    Configuration c;
    c.Save({{{"1", "0", "1", "kept"}}, {}, 1, 0});
    ASSERT_TRUE(c.dlg.LoadFromFiles());
    const auto empty = c.dir.Write("empty.csv", kHeader + "read,,0,1,no address\r\n");
    // No has to come before Yes: the first pass shows that the row "kept" survives a refusal,
    // which could not be seen once the Yes pass has emptied the table.
    for (const bool yes : {false, true}) {
        c.prompts.openAnswers = {Q(platform::PathToUtf8(empty))};
        c.prompts.confirmAnswers = {yes};
        c.prompts.questions.clear();
        c.dlg.Btn_Import->click();
        ASSERT_EQ(c.prompts.questions.size(), 1u);
        EXPECT_EQ(S(c.prompts.questions[0]),
                  "The file holds no register rows: importing it empties both tables. Import it?");
        EXPECT_EQ(c.Table(false), yes ? Rows{} : (Rows{{"1", "0", "1", "kept"}}));
    }
    // Notices are not cleared between the passes, so a total of one proves that the refused import
    // reported no left-out rows.
    EXPECT_EQ(c.prompts.notices.size(), 1u);  // after the Yes only

    const auto some = c.dir.Write("some.csv", kHeader + "read,,0,1,a\r\nread,5,0,1,b\r\n");
    c.prompts.openAnswers = {Q(platform::PathToUtf8(some))};
    c.prompts.questions.clear();
    c.prompts.notices.clear();
    c.dlg.Btn_Import->click();
    EXPECT_TRUE(c.prompts.questions.empty());
    ASSERT_EQ(c.prompts.notices.size(), 1u);
    EXPECT_EQ(S(c.prompts.notices[0]),
              "Rows left out because their register address is empty: 1 (CSV lines 2)");
    EXPECT_EQ(c.Table(false), (Rows{{"5", "0", "1", "b"}}));
}

// A folder handed to a file dialog, with the system's separators (Qt takes either).
std::string Shown(const QString& folder) {
    // Passing both sides of a comparison through ShownPath makes the separators agree, whichever
    // kind the dialog was given.
    return platform::ShownPath(platform::PathFromUtf8(S(folder)));
}

TEST(SetAccessTools, ExportWritesWhatTheTablesHoldAfterTheChecksOfOk) {
    Configuration c("8", "8");
    c.Save({{{"1", "0", "1", "Speed, set"}}, {{"2", "2", "3", ""}}, 1, 1});
    ASSERT_TRUE(c.dlg.LoadFromFiles());
    // Item rows count from 0, so this fills row 2 of the table. Setting the item text directly
    // stands for typing; sdo.xml still holds just row 1, so row 2 in the exported file proves that
    // the export reads the tables.
    c.dlg.ASG_Read->item(1, 1)->setText("3");  // typed, not saved
    c.dlg.ASG_Read->item(1, 2)->setText("4");
    c.dlg.ASG_Read->item(1, 3)->setText("5");

    // Semicolons chosen in the file dialog; the name gets ".csv". Qt's file dialog answers with
    // forward slashes on Windows too.
    c.prompts.saveAnswers = {QDir::fromNativeSeparators(Q(platform::PathToUtf8(c.dir / "out")))};
    // An index into the filter list offered to the dialog: 0 is comma, 1 is semicolon. The index
    // the dialog proposes is recorded separately in lastChosenFilter, which is 0 on this first
    // export and 1 on the next.
    c.prompts.chosenFilters = {1};
    c.dlg.Btn_Export->click();
    ASSERT_TRUE(c.prompts.errors.empty()) << S(c.prompts.errors[0]);
    EXPECT_EQ(c.prompts.lastSaveFolder, Q(platform::PathToUtf8(c.Documents())));
    EXPECT_EQ(c.prompts.lastSaveFilters,
              QStringList({"CSV, comma separated (*.csv)", "CSV, semicolon separated (*.csv)"}));
    EXPECT_EQ(c.prompts.lastChosenFilter, 0);
    // "Speed, set" needs no quotes because the separator is a semicolon here. An empty mnemonic
    // leaves the line ending in its separator, and the unused table rows are not written.
    EXPECT_EQ(ReadFile(c.dir / "out.csv"),
              "\xEF\xBB\xBFtable;address;profibus_high;profibus_low;mnemonic\r\n"
              "read;1;0;1;Speed, set\r\nread;3;4;5;\r\nwrite;2;2;3;\r\n");
    // The line under the tables tells where the file went, for a while (whole in the tool tip
    // when the line is too short for it).
    const QLabel& note = *c.dlg.L_Map_Summary;
    EXPECT_EQ(S(note.toolTip().isEmpty() ? note.text() : note.toolTip()),
              "File saved: " + platform::ShownPath(c.dir / "out.csv"));
    // Import opens where the last CSV file went, not in the configuration's own folder.
    c.dlg.Btn_Import->click();  // cancelled
    EXPECT_EQ(Shown(c.prompts.lastOpenFolder), platform::ShownPath(c.dir.path()));

    // The next export proposes semicolons again and asks before replacing the file.
    c.prompts.saveAnswers = {Q(platform::PathToUtf8(c.dir / "out.csv"))};
    // The No keeps the existing file. The questions list was not cleared before, so the count of
    // one below also shows that the first export, to a new name, asked nothing.
    c.prompts.confirmAnswers = {false};
    c.dlg.Btn_Export->click();
    EXPECT_EQ(c.prompts.lastChosenFilter, 1);
    EXPECT_EQ(Shown(c.prompts.lastSaveFolder), platform::ShownPath(c.dir.path()));
    ASSERT_EQ(c.prompts.questions.size(), 1u);
    EXPECT_EQ(S(c.prompts.questions[0]), "File already exists! Do you want to overwrite the file?");

    // A row that OK would refuse: the message of OK, no file dialog.
    c.dlg.ASG_Write->item(0, 2)->setText("9");
    c.prompts.saveAnswers = {Q(platform::PathToUtf8(c.dir / "never"))};
    c.dlg.Btn_Export->click();
    ASSERT_EQ(c.prompts.errors.size(), 1u);
    EXPECT_EQ(S(c.prompts.errors[0]),
              "Modbus Write Error row 1!! Address PROFIBUS High must be between 0 and 8");
    // The queued name is still there, which proves that the checks ran before the file dialog
    // could open.
    EXPECT_EQ(c.prompts.saveAnswers.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(c.dir / "never.csv"));
}

TEST(SetAccessTools, CopiedRowsPasteIntoAnotherConfiguration) {
    Configuration from, to;
    // The mnemonics hold what a tab-separated clipboard text could confuse: quotes and a line
    // break in the second, a tab in the third. Without quoting, these would split into extra cells
    // or rows on the way back.
    from.Save({{{"100", "0", "1", "Speed, set"},
                {"101", "2", "3", "Mode \"auto\"\nsecond line"},
                {"102", "4", "5", "tab\there"}},
               {},
               3,
               0});
    ASSERT_TRUE(from.dlg.LoadFromFiles());
    ASSERT_TRUE(to.dlg.LoadFromFiles());
    Select(*from.dlg.ASG_Read, 1, 0, 3, 4);  // whole rows, the row numbers included
    Press(from.dlg.ASG_Read, Qt::Key_C);
    const QString copied = QGuiApplication::clipboard()->text();
    // The selection included column 0, but the text begins with the register address: row numbers
    // are not copied. The comma needs no quotes between tabs.
    EXPECT_TRUE(copied.startsWith("100\t0\t1\tSpeed, set\n")) << S(copied);

    Select(*to.dlg.ASG_Write, 10, 1, 10, 1);
    Press(to.dlg.ASG_Write, Qt::Key_V);
    ASSERT_TRUE(to.prompts.errors.empty()) << S(to.prompts.errors[0]);
    const Rows rows = to.Table(true);
    // Nine blank rows and the three pasted ones. Row 10 of the dialog is index 9 here, and index 8
    // just above it must stay blank.
    ASSERT_EQ(rows.size(), 12u);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(rows[9 + r], from.Table(false)[r]) << r;
    EXPECT_EQ(rows[8], Cells{});
    // The pasted block is selected afterwards.
    const auto ranges = to.dlg.ASG_Write->selectedRanges();
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_EQ(ranges[0].topRow(), 9);
    EXPECT_EQ(ranges[0].bottomRow(), 11);
    EXPECT_EQ(ranges[0].rightColumn(), 4);
}

TEST(SetAccessTools, PastePastTheLastRowIsRefusedAndDeleteClears) {
    Configuration c;
    c.Save({{{"1", "0", "1", "a"}, {"2", "2", "3", "b"}}, {}, 2, 0});
    ASSERT_TRUE(c.dlg.LoadFromFiles());
    QGuiApplication::clipboard()->setText("7\t7\n8\t8\n9\t9\n");
    // Three lines from row 243 would need rows 243, 244 and 245, one more than the table has. No
    // part of the block may be pasted, not even the two rows that fit.
    Select(*c.dlg.ASG_Read, 243, 1, 243, 1);
    Press(c.dlg.ASG_Read, Qt::Key_V);
    ASSERT_EQ(c.prompts.errors.size(), 1u);
    EXPECT_EQ(S(c.prompts.errors[0]), "Paste refused: the copied block would run past row 244");
    // Three cells from column 3 would need columns 3, 4 and 5, but the last column is 4.
    QGuiApplication::clipboard()->setText("7\t7\t7");
    Select(*c.dlg.ASG_Read, 5, 3, 5, 3);
    Press(c.dlg.ASG_Read, Qt::Key_V);
    ASSERT_EQ(c.prompts.errors.size(), 2u);
    EXPECT_EQ(S(c.prompts.errors[1]),
              "Paste refused: the copied block is wider than the table from this column");
    EXPECT_EQ(c.Table(false), (Rows{{"1", "0", "1", "a"}, {"2", "2", "3", "b"}}));

    // A control character would make sdo.xml unreadable: the paste is refused, naming the line.
    QGuiApplication::clipboard()->setText("1\tok\n2\tbell\a\n");
    Select(*c.dlg.ASG_Read, 5, 3, 5, 3);
    Press(c.dlg.ASG_Read, Qt::Key_V);
    ASSERT_EQ(c.prompts.errors.size(), 3u);
    EXPECT_EQ(S(c.prompts.errors[2]),
              "Paste refused: line 2 of the copied text holds a control character, which sdo.xml "
              "cannot store");
    EXPECT_EQ(c.Table(false), (Rows{{"1", "0", "1", "a"}, {"2", "2", "3", "b"}}));

    // The block covers High and Low of rows 1 and 2. Delete empties these cells and leaves the
    // rows in place with their address and mnemonic.
    Select(*c.dlg.ASG_Read, 1, 2, 2, 3);
    Press(c.dlg.ASG_Read, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(c.Table(false), (Rows{{"1", "", "", "a"}, {"2", "", "", "b"}}));
    Select(*c.dlg.ASG_Read, 1, 4, 1, 4);
    Press(c.dlg.ASG_Read, Qt::Key_X);
    // Even a single cell is copied with a line end, so code that pastes one cell into an open
    // editor has to take it off.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a\n");
    EXPECT_EQ(c.Table(false), (Rows{{"1", "", "", ""}, {"2", "", "", "b"}}));
}

TEST(SetAccessTools, UndoReturnsTheTableToEachEarlierState) {
    Configuration c;
    c.Save({{{"1", "0", "1", "a"}, {"2", "2", "3", "b"}, {"3", "4", "5", "c"}}, {}, 3, 0});
    c.dlg.show();  // a real showing, so that a cell editor can open
    QApplication::processEvents();
    c.dlg.PC_Access->setCurrentWidget(c.dlg.TS_Mod_Read);
    QTableWidget& read = *c.dlg.ASG_Read;
    // states[i] is the table after i edits. Each edit below adds one snapshot, and the undo loop
    // walks the list backwards.
    std::vector<Rows> states = {c.Table(false)};

    // A cell typed in its editor.
    read.setCurrentCell(0, 4);
    read.editItem(read.item(0, 4));
    // The open editor is found through the focus, which is why the dialog had to be shown. A null
    // here means that no editor opened.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText("typed");
    QTest::keyClick(editor, Qt::Key_Return, Qt::NoModifier);
    QApplication::processEvents();  // the editor commits its text queued
    states.push_back(c.Table(false));
    ASSERT_EQ(states.back()[0][3], "typed");
    // A paste.
    QGuiApplication::clipboard()->setText("9\t9\n");
    Select(read, 5, 1, 5, 1);
    Press(&read, Qt::Key_V);
    states.push_back(c.Table(false));
    // An import.
    const auto csv = c.dir.Write("m.csv", kHeader + "read,50,6,7,imported\r\n");
    c.prompts.openAnswers = {Q(platform::PathToUtf8(csv))};
    c.dlg.Btn_Import->click();
    states.push_back(c.Table(false));
    ASSERT_EQ(states.back(), (Rows{{"50", "6", "7", "imported"}}));
    // Insert Row and Delete Row.
    read.setCurrentCell(0, 1);
    c.dlg.Btn_InsRow->click();
    states.push_back(c.Table(false));
    // Delete Row asks before it acts, so the Yes has to be queued before the click.
    c.prompts.confirmAnswers = {true};
    read.setCurrentCell(0, 1);
    c.dlg.Btn_DelRow->click();
    states.push_back(c.Table(false));
    ASSERT_EQ(states.size(), 6u);

    // The table is in the last state, index 5, so the first undo must give index 4. The index is
    // signed because the loop ends when it drops below 0.
    for (int i = static_cast<int>(states.size()) - 2; i >= 0; --i) {
        Press(&read, Qt::Key_Z);
        EXPECT_EQ(c.Table(false), states[i]) << "undo to state " << i;
    }
    Press(&read, Qt::Key_Z);  // nothing left
    EXPECT_EQ(c.Table(false), states[0]);
    Press(&read, Qt::Key_Y);
    EXPECT_EQ(c.Table(false), states[1]);
    // Ctrl+Shift+Z redoes just as Ctrl+Y does: the two presses go forward from state 0 to 1 and
    // then to 2.
    Press(&read, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(c.Table(false), states[2]);

    // A new showing starts without history.
    c.dlg.reject();
    ASSERT_TRUE(c.dlg.LoadFromFiles());
    const Rows shown = c.Table(false);
    // Two edits were in force before the reload. If the history outlived it, this key would bring
    // back cells of the earlier showing.
    Press(&read, Qt::Key_Z);
    EXPECT_EQ(c.Table(false), shown);
}

TEST(SetAccessTools, ByteMapShowsDoubleUseAndOkSavesItUnchanged) {
    Configuration c("8", "4");
    // Read row 1 uses bytes 0 and 1 and row 2 uses bytes 1 and 2, so byte 1 is used twice. The
    // Write rows use bytes 0 to 3 once each but repeat register address 5.
    const project::SdoMap map{{{"100", "0", "1", "first"}, {"200", "1", "2", "second"}},
                              {{"5", "0", "1", ""}, {"5", "2", "3", ""}},
                              2,
                              2};
    c.Save(map);
    const std::string saved = ReadFile(c.state.Active.SdoPath());
    ASSERT_TRUE(c.dlg.LoadFromFiles());

    const QTableWidget& bytes = *c.dlg.TS_Byte_Map->ASG_Byte_Map;
    // The counts are 8 and 4, and the larger one is itself a row: 0 to 8 makes 9. Row index equals
    // byte number; column 1 is Modbus Read and column 2 Modbus Write.
    ASSERT_EQ(bytes.rowCount(), 9);  // 0 to the larger count
    EXPECT_EQ(S(bytes.item(1, 1)->text()), "row 1 low, row 2 high");
    EXPECT_TRUE(bytes.item(1, 1)->font().bold());
    EXPECT_EQ(S(bytes.item(0, 1)->text()), "row 1 high");
    EXPECT_FALSE(bytes.item(0, 1)->font().bold());
    EXPECT_EQ(S(bytes.item(3, 2)->text()), "row 2 low");
    EXPECT_EQ(S(c.dlg.TS_Byte_Map->L_Repeated_Registers->text()),
              "Modbus Write: register address 5 is used in rows 1, 2");
    EXPECT_EQ(c.Summary(),
              "1 PROFIBUS byte used twice, 1 register address used twice \xE2\x80\x94 see Byte "
              "Map");

    // Every edit shows at once.
    c.dlg.ASG_Read->item(1, 2)->setText("3");
    EXPECT_EQ(S(bytes.item(1, 1)->text()), "row 1 low");
    EXPECT_EQ(S(bytes.item(3, 1)->text()), "row 2 high");
    EXPECT_EQ(c.Summary(), "1 register address used twice \xE2\x80\x94 see Byte Map");
    c.dlg.ASG_Write->item(1, 1)->setText("6");
    EXPECT_EQ(c.Summary(), "");
    EXPECT_TRUE(S(c.dlg.TS_Byte_Map->L_Repeated_Registers->text()).empty());
    Press(c.dlg.ASG_Write, Qt::Key_Z);
    // Both tables share one history. The first undo on the Write table takes back its address 6,
    // and the second takes back the earlier edit in the Read table, as the next check shows.
    Press(c.dlg.ASG_Write, Qt::Key_Z);
    EXPECT_EQ(S(bytes.item(1, 1)->text()), "row 1 low, row 2 high");

    // Advisory only: OK saves the map with its double use, without a question.
    c.dlg.Btn_OK->click();
    EXPECT_EQ(c.dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(c.prompts.errors.empty());
    EXPECT_TRUE(c.prompts.questions.empty());
    EXPECT_EQ(ReadFile(c.state.Active.SdoPath()), saved);
}

// Set Access accepts the byte count itself as an address (its bound is inclusive), but the
// master does not exchange that byte: the Byte Map and the line under the tables say so, and OK
// still saves it.
TEST(SetAccessTools, ByteMapMarksTheByteTheMasterDoesNotExchange) {
    Configuration c("32", "4");
    // With 32 input bytes the exchanged ones are 0 to 31. High 31 is the last of them and Low 32
    // is one past it.
    c.Save({{{"100", "31", "32", "last"}}, {}, 1, 0});
    ASSERT_TRUE(c.dlg.LoadFromFiles());
    const QTableWidget& bytes = *c.dlg.TS_Byte_Map->ASG_Byte_Map;
    const std::string warning =
        "Modbus Read: PROFIBUS byte 32 (row 1 low) lies outside the 32 input bytes that the master "
        "exchanges";
    EXPECT_EQ(S(bytes.item(32, 1)->toolTip()), warning);
    EXPECT_NE(bytes.item(32, 1)->background(), bytes.item(31, 1)->background());
    EXPECT_TRUE(S(bytes.item(31, 1)->toolTip()).empty());
    EXPECT_EQ(S(c.dlg.TS_Byte_Map->L_Repeated_Registers->text()), warning);
    EXPECT_EQ(c.Summary(), "1 PROFIBUS byte outside the exchanged data \xE2\x80\x94 see Byte Map");
    // The last output byte is not used: greyed like those past the count, without a tip.
    EXPECT_EQ(bytes.item(4, 2)->background(), bytes.item(5, 2)->background());
    EXPECT_TRUE(S(bytes.item(4, 2)->toolTip()).empty());

    // Low becomes 30, so bytes 30 and 31 are in use and both are exchanged. The marks must
    // disappear at once, without a reload.
    c.dlg.ASG_Read->item(0, 3)->setText("30");
    EXPECT_EQ(c.Summary(), "");
    EXPECT_TRUE(S(bytes.item(32, 1)->toolTip()).empty());
    c.dlg.ASG_Read->item(0, 3)->setText("32");
    c.dlg.Btn_OK->click();
    EXPECT_EQ(c.dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(c.prompts.errors.empty());
}

// A map may repeat many addresses, or one address in every row: the lines naming them scroll
// under the byte map instead of stretching the dialog past the screen (it still fits the size it
// opens with).
TEST(SetAccessTools, LongListsOfRepeatedAddressesKeepTheDialogsSize) {
    Configuration clean;
    clean.Save({{{"1", "0", "1", "a"}}, {}, 1, 0});
    ASSERT_TRUE(clean.dlg.LoadFromFiles());
    const QSize usual = clean.dlg.size();  // the size it opens with

    project::SdoMap map;
    for (int r = 0; r < kRows; ++r) {
        map.in.push_back({"7", "0", "0", ""});                     // one address in every row
        // Integer division pairs the rows: 0 and 1 give address 0, and 242 and 243 give address
        // 121.
        map.out.push_back({std::to_string(r / 2), "0", "0", ""});  // 122 addresses twice
    }
    map.inTotal = map.outTotal = kRows;
    Configuration repeated;
    repeated.Save(map);
    ASSERT_TRUE(repeated.dlg.LoadFromFiles());
    const QLabel& lines = *repeated.dlg.TS_Byte_Map->L_Repeated_Registers;
    ASSERT_EQ(S(lines.text()).substr(0, 55),
              "Modbus Read: register address 7 is used in rows 1, 2, 3");
    // One line for the address in the Read table and 122 for the Write table make 123 lines, with
    // 122 line breaks between them.
    EXPECT_EQ(lines.text().count('\n'), 122);
    // The minimum size hint is what the layout would force on the window. If the label asked for
    // room for all its lines, this would exceed the size of the dialog with a clean map.
    const QSize size = repeated.dlg.minimumSizeHint();
    EXPECT_LE(size.width(), usual.width());
    EXPECT_LE(size.height(), usual.height());
}

TEST(SetAccessTools, RowButtonsDoNothingOnTheByteMap) {
    Configuration c;
    c.Save({{{"1", "0", "1", "a"}}, {{"2", "0", "1", "b"}}, 1, 1});
    ASSERT_TRUE(c.dlg.LoadFromFiles());
    c.dlg.PC_Access->setCurrentWidget(c.dlg.TS_Byte_Map);
    // A Yes is waiting, so a Delete Row that wrongly asked would also go through and show in the
    // tables as well as in the questions.
    c.prompts.confirmAnswers = {true};
    c.dlg.Btn_DelRow->click();
    c.dlg.Btn_InsRow->click();
    EXPECT_TRUE(c.prompts.questions.empty());
    EXPECT_EQ(c.Table(false), (Rows{{"1", "0", "1", "a"}}));
    EXPECT_EQ(c.Table(true), (Rows{{"2", "0", "1", "b"}}));
}

TEST(SetAccessTools, NewCaptionsComeFromTheirTexts) {
    Configuration c;
    // Each text is replaced by its own index, so a caption shows which entry it was taken from.
    // ApplyTexts must run afterwards for the change to reach the widgets.
    for (int i = 369; i <= 372; ++i) c.state.UiTexts.items[i] = "T" + std::to_string(i);
    c.state.UiTexts.items[133] = "T133";
    c.dlg.ApplyTexts();
    // The mnemonic mark is taken out before comparing, since its place in the caption is not part
    // of the text.
    EXPECT_EQ(S(c.dlg.Btn_Import->text().remove('&')), "T369");
    EXPECT_EQ(S(c.dlg.Btn_Export->text().remove('&')), "T370");
    // The tab is looked up by its page, so the check holds if the order of the tabs changes.
    EXPECT_EQ(S(c.dlg.PC_Access->tabText(c.dlg.PC_Access->indexOf(c.dlg.TS_Byte_Map))), "T371");
    EXPECT_EQ(S(c.dlg.TS_Byte_Map->ASG_Byte_Map->horizontalHeaderItem(0)->text()), "T372");
    EXPECT_EQ(S(c.dlg.TS_Byte_Map->ASG_Byte_Map->horizontalHeaderItem(1)->text()), "T133");
}

}  // namespace
}  // namespace tessel
