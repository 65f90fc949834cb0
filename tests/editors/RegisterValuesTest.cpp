// Set Access and the value descriptions of its rows: the panel under the tables, OK's checks and
// values.xml, and the descriptions travelling with their rows through Delete Row, the clipboard
// and CSV files.
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "editors/RegisterMapDialog.h"
#include "editors/RegisterTableEditing.h"
#include "editors/ValuePanel.h"
#include "localisation/UiTexts.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"
#include "project/ParGenFile.h"
#include "project/RegisterValuesModel.h"
#include "project/SdoFile.h"
#include "project/ValuesFile.h"
#include "support/FakePrompts.h"
#include "support/TempDir.h"

namespace tessel {
namespace {

using platform::Q;
using platform::S;
using project::DescriptionCells;
using project::ValueDescription;
using testing::ReadFile;
using testing::TempDir;

// Built from the source tree's path, so the tests load the real language files whatever folder
// they run in; the English messages compared word for word below come from there.
const std::filesystem::path kLanguages =
    std::filesystem::path(TESSEL_SOURCE_DIR) / "assets/LANGUAGE";

// The parse result is dereferenced unchecked, so `type` must be one that ParseValueType accepts;
// refused types such as "f33" are typed into the panel as text instead. The note is left empty,
// and the defaults 1 and 0 match what blank scale and offset cells are saved as.
ValueDescription Described(const char* type, double scale = 1, double offset = 0,
                           std::string unit = "") {
    return {*project::ParseValueType(type), scale, offset, std::move(unit), ""};
}

// A configuration with rows 100, 101 and 102 in the Modbus Read table and 200 in Modbus Write,
// and its Set Access dialog in `language`.
struct Configuration {
    TempDir dir;
    AppState state;
    platform::FakePrompts prompts;
    // Declared last because its initialiser uses `state` and `prompts`: members are built in
    // declaration order and destroyed in reverse, so both outlive the dialog.
    RegisterMapDialog dlg{state.UiTexts, state.Active, state.SaveTo, prompts};

    // Writes the files but does not load them into the dialog. Each test calls LoadFromFiles
    // itself, after adding a values.xml or replacing the table file, since what is written later
    // would not be in the tables.
    explicit Configuration(std::string language = "English") {
        LoadLanguage(state.UiTexts, kLanguages, language);
        dlg.ApplyTexts();
        state.Active.Open(dir.path().parent_path(), platform::PathToUtf8(dir.path().filename()));
        project::WriteParGen(state.Active.ParGenPath(), {});
        // The closing 3 and 1 match the number of read and write rows listed; keep them in step
        // when changing the rows.
        project::WriteSdo(state.Active.SdoPath(), {{{"100", "0", "1", "Speed"},
                                                    {"101", "2", "3", "low half"},
                                                    {"102", "4", "5", "Status"}},
                                                   {{"200", "0", "1", "Set point"}},
                                                   3,
                                                   1});
    }
    ValuePanel& Panel() { return *dlg.P_Value; }
    // The value cells of a data row of a table, as the grid holds them.
    DescriptionCells Row(bool write, int row) {
        // `row` counts from 1, as the error messages do, while the grid counts from 0. Row 0 would
        // wrap to a huge index.
        const auto& grid = write ? dlg.Editing->Write() : dlg.Editing->Read();
        return project::ValueCellsOf(grid[static_cast<std::size_t>(row - 1)]);
    }
    // Types `cells` into the panel's fields, each edit ended as the user ends it.
    void Type(const DescriptionCells& cells) {
        ValuePanel& panel = Panel();
        // All five fields are set each time, blanks included, so an empty string in `cells` clears
        // what the row held before. The note comes last, which makes it the latest edit for Undo.
        const std::pair<QLineEdit*, const std::string*> fields[] = {
            {panel.CB_Type->lineEdit(), &cells.type},
            {panel.E_Scale, &cells.scale},
            {panel.E_Offset, &cells.offset},
            {panel.E_Unit, &cells.unit},
            {panel.E_Note, &cells.note}};
        for (const auto& [field, text] : fields) {
            field->setText(Q(*text));
            // QLineEdit does not emit editingFinished for setText, only when the user presses
            // Return or leaves the field, so the signal is raised by hand.
            emit field->editingFinished();
        }
    }
    project::ValueTable Saved() { return project::ReadValues(dir.path()).values; }
};

// Rows count from 1 but columns from 0, column 0 being the row number: 5, 1, 5, 1 is the register
// cell of the fifth row. The current cell is set before the range because moving it can replace
// the selection, whereas setRangeSelected leaves the current cell at the top left.
void Select(QTableWidget& table, int top, int left, int bottom, int right) {
    table.clearSelection();
    table.setCurrentCell(top - 1, left);
    table.setRangeSelected({top - 1, left, bottom - 1, right}, true);
}

TEST(SetAccessValues, ThePanelShowsAndEditsTheCurrentRowsDescription) {
    Configuration c("Deutsch");
    project::WriteValues(c.dir.path(), {{{100, Described("f32-cdab", 0.1, -40, "bar")}}, {}});
    ASSERT_TRUE(c.dlg.LoadFromFiles());
    c.dlg.PC_Access->setCurrentWidget(c.dlg.TS_Mod_Read);
    c.dlg.ASG_Read->setCurrentCell(0, 1);
    // Numbers in the language's format; the system's five columns are all the table shows.
    EXPECT_EQ(S(c.Panel().CB_Type->currentText()), "f32-cdab");
    EXPECT_EQ(S(c.Panel().E_Scale->text()), "0,1");
    EXPECT_EQ(S(c.Panel().E_Offset->text()), "-40");
    EXPECT_EQ(S(c.Panel().E_Unit->text()), "bar");
    for (int column = 5; column < c.dlg.ASG_Read->columnCount(); ++column)
        EXPECT_TRUE(c.dlg.ASG_Read->isColumnHidden(column)) << column;
    // Guards the other side of the limit: hiding every column would satisfy the loop above.
    EXPECT_FALSE(c.dlg.ASG_Read->isColumnHidden(4));

    // Index 2 is row 3, register 102, which has no entry in values.xml, so the panel must drop the
    // first row's texts.
    c.dlg.ASG_Read->setCurrentCell(2, 2);
    EXPECT_EQ(S(c.Panel().CB_Type->currentText()), "");
    c.Type({"bit:3", "", "", "", "Alarm"});
    EXPECT_EQ(c.Row(false, 3), (DescriptionCells{"bit:3", "", "", "", "Alarm"}));
    // One step back must remove the note, the last field edited, from both the grid and the panel.
    c.dlg.Editing->Undo();
    EXPECT_EQ(c.Row(false, 3).note, "");
    EXPECT_EQ(S(c.Panel().E_Note->text()), "");
    c.dlg.Editing->Redo();
    // Overwrites the "bit:3" and "Alarm" that Redo may have restored; the blank note is why 102 is
    // expected below without one. "2,5" is read as 2.5.
    c.Type({"u16", "2,5", "", "", ""});  // another row's text in German

    c.dlg.Btn_OK->click();
    ASSERT_TRUE(c.prompts.errors.empty()) << S(c.prompts.errors[0]);
    EXPECT_EQ(c.dlg.result(), QDialog::Accepted);
    // Register 101 was never described and gets no entry; the blank offset of 102 is saved as 0.
    EXPECT_EQ(c.Saved().read, (project::TableValues{{100, Described("f32-cdab", 0.1, -40, "bar")},
                                                    {102, Described("u16", 2.5)}}));
}

TEST(SetAccessValues, OkRefusesADescriptionNamingItsRowAndSavesNothing) {
    struct Case {
        bool write;
        int row;
        DescriptionCells cells;
    };
    // One reason for refusal each: an unknown type, a number in the wrong format, and an offset
    // given with hex.
    const Case cases[] = {
        {true, 1, {"f33", "", "", "", ""}},
        {false, 2, {"u16", "0.1", "", "", ""}},  // a point where Italian writes a comma
        {false, 3, {"hex", "", "5", "", ""}},
    };
    for (const Case& test : cases) {
        // Built afresh for each case, so that the error count and the folder's files start clean.
        Configuration c("Italiano");  // ... and a comma where Italian does
        ASSERT_TRUE(c.dlg.LoadFromFiles());
        QTableWidget& table = test.write ? *c.dlg.ASG_Write : *c.dlg.ASG_Read;
        c.dlg.PC_Access->setCurrentWidget(test.write ? c.dlg.TS_Mod_Write : c.dlg.TS_Mod_Read);
        table.setCurrentCell(test.row - 1, 1);
        c.Type(test.cells);
        c.dlg.Btn_OK->click();
        ASSERT_EQ(c.prompts.errors.size(), 1u);
        EXPECT_NE(c.dlg.result(), QDialog::Accepted);
        // The configuration is set up without a values.xml, so finding one would mean that OK had
        // saved despite the error.
        EXPECT_FALSE(std::filesystem::exists(c.dir / "values.xml"));
        // The refused row is still the current one, ready to be corrected.
        EXPECT_EQ(table.currentRow(), test.row - 1);
    }
    // In English, for the texts themselves; two rows of one register must agree.
    Configuration c;
    // Register 100 stands in rows 1 and 3 with 7 between them. Replacing the table file has to
    // come before LoadFromFiles.
    project::WriteSdo(
        c.state.Active.SdoPath(),
        {{{"100", "0", "1", ""}, {"7", "2", "3", ""}, {"100", "4", "5", ""}}, {}, 3, 0});
    ASSERT_TRUE(c.dlg.LoadFromFiles());
    c.dlg.PC_Access->setCurrentWidget(c.dlg.TS_Mod_Read);
    c.dlg.ASG_Read->setCurrentCell(2, 1);
    // Only row 3 is described. A blank description in row 1 counts as a different one, and the
    // message names the later row and points back to the earlier.
    c.Type({"s16", "", "", "", ""});
    c.dlg.Btn_OK->click();
    ASSERT_EQ(c.prompts.errors.size(), 1u);
    EXPECT_EQ(S(c.prompts.errors[0]),
              "Modbus Read Error row 3!! Register 100 has another value description in row 1");
    c.dlg.ASG_Read->setCurrentCell(2, 1);
    // Blanking row 3 makes both rows of register 100 agree again, so the next OK can get as far as
    // the bad type in row 2.
    c.Type({"", "", "", "", ""});
    c.dlg.ASG_Read->setCurrentCell(1, 1);
    c.Type({"f33", "", "", "", ""});
    c.dlg.Btn_OK->click();
    // The fake prompts keep adding up: the first refusal is still in the list, so the new message
    // is at index 1.
    ASSERT_EQ(c.prompts.errors.size(), 2u);
    EXPECT_TRUE(
        S(c.prompts.errors[1])
            .starts_with(
                "Modbus Read Error row 2!! Type \"f33\" is not a value type: u16, s16, hex"))
        << S(c.prompts.errors[1]);
}

TEST(SetAccessValues, DescriptionsTravelWithTheirRowsAndOnTheClipboard) {
    Configuration c;
    project::WriteValues(c.dir.path(), {{{101, Described("s16", 0.5, 0, "mm")}}, {}});
    ASSERT_TRUE(c.dlg.LoadFromFiles());
    c.dlg.PC_Access->setCurrentWidget(c.dlg.TS_Mod_Read);
    c.dlg.ASG_Read->setCurrentCell(0, 1);
    // Delete Row asks for confirmation, so the answer has to be queued before the click.
    c.prompts.confirmAnswers = {true};
    c.dlg.Btn_DelRow->click();  // row 2 (register 101) becomes row 1
    EXPECT_EQ(c.Row(false, 1), (DescriptionCells{"s16", "0.5", "", "mm", ""}));

    // Whole rows copy with their descriptions; rows without one copy as they always did.
    Select(*c.dlg.ASG_Read, 1, 0, 1, 4);
    QTest::keyClick(c.dlg.ASG_Read, Qt::Key_C, Qt::ControlModifier);
    // Column 0 is selected but not copied. The description's five cells follow the mnemonic: the
    // empty offset shows as two tabs in a row, the empty note as the tab before the line end.
    EXPECT_EQ(S(QGuiApplication::clipboard()->text()), "101\t2\t3\tlow half\ts16\t0.5\t\tmm\t\n");
    Select(*c.dlg.ASG_Read, 2, 0, 2, 4);
    QTest::keyClick(c.dlg.ASG_Read, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(S(QGuiApplication::clipboard()->text()), "102\t4\t5\tStatus\n");

    // Pasted at the register column, a wider block fills the description; elsewhere it is
    // refused, so that no text lands in a field the table does not show.
    QGuiApplication::clipboard()->setText("300\t6\t7\tNew\tf32-dcba\t\t\tbar\tfrom a sheet\n");
    Select(*c.dlg.ASG_Read, 5, 1, 5, 1);
    QTest::keyClick(c.dlg.ASG_Read, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(c.prompts.errors.empty()) << S(c.prompts.errors[0]);
    EXPECT_EQ(c.Row(false, 5), (DescriptionCells{"f32-dcba", "", "", "bar", "from a sheet"}));
    // The current cell stays on the register column rather than ending in a hidden one.
    EXPECT_EQ(c.dlg.ASG_Read->currentColumn(), 1);
    // The same nine cells, one column further right, where each would land one field off.
    Select(*c.dlg.ASG_Read, 6, 2, 6, 2);
    QTest::keyClick(c.dlg.ASG_Read, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(c.prompts.errors.size(), 1u);
    EXPECT_EQ(c.Row(false, 6), DescriptionCells{});

    // Delete on whole rows clears their descriptions too; on a cell, only the cell.
    Select(*c.dlg.ASG_Read, 5, 4, 5, 4);
    // Column 4 is the mnemonic; clearing it alone must leave the hidden type in place.
    QTest::keyClick(c.dlg.ASG_Read, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(c.Row(false, 5).type, "f32-dcba");
    Select(*c.dlg.ASG_Read, 5, 0, 5, 4);
    QTest::keyClick(c.dlg.ASG_Read, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(c.Row(false, 5), DescriptionCells{});
}

TEST(SetAccessValues, ImportKeepsOrReplacesDescriptionsAndExportWritesThem) {
    Configuration c;
    // The type written as "u32" is expected back in the grid as "u32-abcd", with its word order
    // spelled out.
    project::WriteValues(c.dir.path(), {{{101, Described("s16", 0.5)}}, {{200, Described("u32")}}});
    ASSERT_TRUE(c.dlg.LoadFromFiles());
    const std::string header = "table,address,profibus_high,profibus_low,mnemonic";
    // Without the value columns, each register keeps its description, wherever its row goes.
    const auto plain = c.dir.Write("plain.csv", header +
                                                    "\nread,7,0,1,a\nread,101,2,3,b\n"
                                                    "write,200,0,1,c\nwrite,201,2,3,d\n");
    c.prompts.openAnswers = {Q(platform::PathToUtf8(plain))};
    c.dlg.Btn_Import->click();
    ASSERT_TRUE(c.prompts.errors.empty()) << S(c.prompts.errors[0]);
    EXPECT_EQ(c.Row(false, 2), (DescriptionCells{"s16", "0.5", "", "", ""}));
    EXPECT_EQ(c.Row(true, 1).type, "u32-abcd");

    // With value columns present the file decides: the blank cells for register 200 erase its
    // u32-abcd. The line for 201 stops after the mnemonic, and its absent cells count as blank.
    const auto typed = c.dir.Write("typed.csv", header +
                                                    ",type,scale,offset,unit\n"
                                                    "read,7,0,1,a,bit:2,,,\n"
                                                    "write,200,0,1,c,,,,\n"
                                                    "write,201,2,3,d\n");
    c.prompts.openAnswers = {Q(platform::PathToUtf8(typed))};
    c.dlg.Btn_Import->click();
    ASSERT_TRUE(c.prompts.errors.empty()) << S(c.prompts.errors[0]);
    EXPECT_EQ(c.Row(false, 1).type, "bit:2");
    EXPECT_EQ(c.Row(true, 1), DescriptionCells{});

    c.prompts.saveAnswers = {Q(platform::PathToUtf8(c.dir / "out.csv"))};
    c.prompts.chosenFilters = {0};
    c.dlg.Btn_Export->click();
    ASSERT_TRUE(c.prompts.errors.empty()) << S(c.prompts.errors[0]);
    // Expects a UTF-8 byte order mark, CRLF line ends and all five value columns, including the
    // note that the imported file lacked. The short line for 201 comes out at full width.
    EXPECT_EQ(ReadFile(c.dir / "out.csv"), "\xEF\xBB\xBF" + header +
                                               ",type,scale,offset,unit,note\r\n"
                                               "read,7,0,1,a,bit:2,,,,\r\n"
                                               "write,200,0,1,c,,,,,\r\n"
                                               "write,201,2,3,d,,,,,\r\n");
    // An unknown type is refused with its CSV line; the tables stay.
    const auto wrong = c.dir.Write("wrong.csv", header +
                                                    ",type,scale,offset,unit\n"
                                                    "read,7,0,1,a\nread,8,2,3,b,float\n");
    c.prompts.openAnswers = {Q(platform::PathToUtf8(wrong))};
    c.dlg.Btn_Import->click();
    ASSERT_EQ(c.prompts.errors.size(), 1u);
    EXPECT_TRUE(S(c.prompts.errors[0])
                    .starts_with(
                        "CSV line 3: Modbus Read Error row 2!! Type \"float\" is not a value type"))
        << S(c.prompts.errors[0]);
    // Register 7 has no type in the refused file, so a partial import would have blanked this
    // cell.
    EXPECT_EQ(c.Row(false, 1).type, "bit:2");
}

}  // namespace
}  // namespace tessel
