/*
 * Drives the register map dialog without a user and checks what it does with its two 244-row
 * tables, stored in sdo.xml, and with the address bounds it takes from ParGen.xml. The fixture
 * opens a configuration in a temporary folder and gives the dialog fake prompts, which record
 * questions, errors and notices and replay prepared answers. Tests usually write the files, call
 * LoadFromFiles or show the dialog, type into cells, then call Validate or SaveAndClose and
 * compare cells, prompts, dialog result and disk. Dialog and prompts live on through the cases of
 * one test, so looping tests reload and clear the records they count.
 */
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "editors/ByteMapPage.h"
#include "editors/RegisterMapDialog.h"
#include "localisation/UiTexts.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"
#include "support/FakePrompts.h"
#include "support/TempDir.h"

namespace tessel {
namespace {

using platform::Q;
using platform::S;
using tessel::testing::ReadFile;
using tessel::testing::TempDir;

using Cells = std::array<std::string, 4>;
// Rows in each register table. The 244 in the expected error texts is a different thing: the byte
// count that applies when ParGen.xml gives none.
constexpr int kRows = 244;

// Takes the row as column 0 shows it, counted from 1, and fills columns 1 to 4, so row 7 is item
// row 6 and the row number is never touched. The items must already exist, because item() returns
// null for a cell without one.
void SetRow(QTableWidget& table, int row, const Cells& cells) {
    for (int c = 0; c < 4; ++c) table.item(row - 1, c + 1)->setText(Q(cells[c]));
}

// Uses the same numbering as SetRow, so a result compares directly with the Cells typed in;
// Cells{} stands for an empty row.
Cells RowOf(const QTableWidget& table, int row) {
    Cells cells;
    for (int c = 0; c < 4; ++c) cells[c] = S(table.item(row - 1, c + 1)->text());
    return cells;
}

// Row numbers of column 0 must read 1..244 whatever happened to the rows.
void ExpectRowNumbers(const QTableWidget& table) {
    // A failing ASSERT returns from this helper only, and the calling test goes on.
    for (int r = 1; r <= kRows; ++r) {
        ASSERT_EQ(table.item(r - 1, 0)->text(), QString::number(r));
        ASSERT_FALSE(table.item(r - 1, 0)->flags() & Qt::ItemIsEditable);
    }
}

// Rows passed as `in` end up in the Read table and rows passed as `out` in the Write table. They
// are inserted as they stand, so the caller escapes them.
std::string SdoXml(const std::string& in, const std::string& out) {
    return "<COBID><ProfiBUS_IN>" + in + "</ProfiBUS_IN><ProfiBUS_OUT>" + out +
           "</ProfiBUS_OUT></COBID><!--SW_VERSION = 2.005-->";
}

// googletest builds a new fixture for each test, so each one starts with its own folder, an
// untouched dialog and no recorded prompts.
class SetAccess : public ::testing::Test {
  protected:
    // The members, dialog included, are constructed before this body runs. The dialog therefore
    // has to read the configuration when it loads, not when it is built.
    SetAccess() {
        FillDefaultTexts(state.UiTexts);
        // The temporary folder itself is the configuration: its parent serves as the application
        // folder and its last part as the configuration name. That way dir.Write and the paths in
        // state.Active meet in the same place.
        state.Active.Open(dir.path().parent_path(), platform::PathToUtf8(dir.path().filename()));
    }

    // ParGen.xml with the two byte counts; std::nullopt leaves the element out.
    void WriteParGen(std::optional<std::string> nbIn, std::optional<std::string> nbOut) {
        // The counts go in unchecked, so a case can supply text that is no usable number, such as
        // "x".
        std::string xml = "<GeneralParameter><Device_Type>0</Device_Type><Profi_ID>1</Profi_ID>";
        if (nbIn) xml += "<Profi_NB_IN>" + *nbIn + "</Profi_NB_IN>";
        if (nbOut) xml += "<Profi_NB_OUT>" + *nbOut + "</Profi_NB_OUT>";
        dir.Write("ParGen.xml", xml + "</GeneralParameter><!--SW_VERSION = 2.005-->");
    }

    QTableWidget& Table(bool write) { return write ? *dlg.ASG_Write : *dlg.ASG_Read; }

    // The order matters: the dialog is built from state and prompts, so it comes after them and is
    // destroyed before them, and the folder outlives them all.
    TempDir dir;
    AppState state;
    platform::FakePrompts prompts;
    RegisterMapDialog dlg{state.UiTexts, state.Active, state.SaveTo, prompts};
};

TEST_F(SetAccess, BoundsComeFromTheByteCounts) {
    struct Case {
        std::optional<std::string> file;  // no value: no ParGen.xml
        std::optional<std::string> nbIn, nbOut;
        int byteIn, byteOut;
    };
    // The two sides fall back separately: with only an output count of 12 the result is 244 and
    // 12. A count of "0" is a real count and stays 0, while "x" and " 7", with its leading blank,
    // are unusable and give 244.
    const Case cases[] = {
        {std::nullopt, {}, {}, 244, 244},  {"", "8", "0", 8, 0},      {"", "0", "32", 0, 32},
        {"", std::nullopt, "12", 244, 12}, {"", "x", " 7", 244, 244},
    };
    for (const Case& c : cases) {
        // Otherwise the file of the previous case would still supply the counts. Removing a file
        // that does not exist is no error.
        std::filesystem::remove(state.Active.ParGenPath());
        if (c.file) WriteParGen(c.nbIn, c.nbOut);
        // No case expects -5, so a load that fails to set one of the counts shows up.
        dlg.Byte_IN = dlg.Byte_OUT = -5;
        ASSERT_TRUE(dlg.LoadFromFiles());
        EXPECT_EQ(dlg.Byte_IN, c.byteIn) << c.nbIn.value_or("(none)");
        EXPECT_EQ(dlg.Byte_OUT, c.byteOut) << c.nbOut.value_or("(none)");
    }
    // An unusable count falls back to the default without telling the user.
    EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(SetAccess, ValidatesUsedRowsAgainstTheirBounds) {
    struct Case {
        std::optional<std::string> nbIn, nbOut;  // both no value: no ParGen.xml
        bool write;
        Cells row;
        std::string message;  // empty: accepted
    };
    // The text stops before the upper bound, which each case appends from its own byte count.
    const std::string readHigh =
        "Modbus Read Error row 1!! Address PROFIBUS High must be between 0 and ";
    const std::string readLow =
        "Modbus Read Error row 1!! Address PROFIBUS Low must be between 0 and ";
    // Register addresses have a fixed limit, so this message is complete as it stands.
    const std::string readReg =
        "Modbus Read Error row 1!! Address Register must be between 0 and 65535";
    const std::string writeHigh =
        "Modbus Write Error row 1!! Address PROFIBUS High must be between 0 and ";
    const std::string writeLow =
        "Modbus Write Error row 1!! Address PROFIBUS Low must be between 0 and ";
    const std::string writeReg =
        "Modbus Write Error row 1!! Address Register must be between 0 and 65535";
    // The bound itself is still accepted: with 8 bytes, 8 passes and 9 is refused, and with 0
    // bytes only 0 passes. Read rows go by the input count and Write rows by the output count, so
    // with 8 and 3 a Write address of 4 fails. In a used row an empty PROFIBUS cell, a leading
    // blank, a sign or hex notation is refused as well.
    const Case cases[] = {
        {"8", "8", false, {"1", "8", "8", ""}, ""},
        {"8", "8", false, {"1", "9", "0", ""}, readHigh + "8"},
        {"8", "8", false, {"1", "0", "9", ""}, readLow + "8"},
        {"0", "8", false, {"1", "0", "0", ""}, ""},
        {"0", "8", false, {"1", "0", "1", ""}, readLow + "0"},
        {"8", "3", true, {"1", "4", "0", ""}, writeHigh + "3"},
        {"8", "0", true, {"1", "0", "1", ""}, writeLow + "0"},
        {std::nullopt, std::nullopt, false, {"1", "244", "244", ""}, ""},
        {std::nullopt, std::nullopt, true, {"1", "244", "245", ""}, writeLow + "244"},
        {std::nullopt, std::nullopt, false, {"65535", "0", "0", ""}, ""},
        {std::nullopt, std::nullopt, false, {"65536", "0", "0", ""}, readReg},
        {std::nullopt, std::nullopt, false, {"-1", "0", "0", ""}, readReg},
        {std::nullopt, std::nullopt, true, {"0x10", "0", "0", ""}, writeReg},
        {std::nullopt, std::nullopt, false, {"1", "", "0", ""}, readHigh + "244"},
        {std::nullopt, std::nullopt, true, {"1", "0", "", ""}, writeLow + "244"},
        {std::nullopt, std::nullopt, false, {"1", " 1", "0", ""}, readHigh + "244"},
        // A blank register address leaves the row unused: its other cells are not checked.
        {std::nullopt, std::nullopt, false, {"  ", "999", "x", "note"}, ""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(state.Active.ParGenPath());
        if (c.nbIn || c.nbOut) WriteParGen(c.nbIn, c.nbOut);
        // Loading also empties the tables, as there is no sdo.xml here. Without it, a bad Read row
        // from an earlier case would be reported in place of the Write row under test.
        ASSERT_TRUE(dlg.LoadFromFiles());
        SetRow(Table(c.write), 1, c.row);
        prompts.errors.clear();
        const bool valid = dlg.Validate();
        const std::string what = c.row[0] + "/" + c.row[1] + "/" + c.row[2];
        EXPECT_EQ(valid, c.message.empty()) << what;
        if (c.message.empty()) {
            EXPECT_TRUE(prompts.errors.empty()) << what;
        } else {
            // ASSERT rather than EXPECT, because the next line indexes the list and must not run
            // when it is empty.
            ASSERT_EQ(prompts.errors.size(), 1u) << what;
            EXPECT_EQ(S(prompts.errors[0]), c.message) << what;
        }
    }
}

// Four cells are wrong, typed in an order unlike the one they are checked in. The check takes the
// Read table before the Write table, lower rows first, and High before Low. So row 7 with High 245
// wins over its own Low 300, over row 9 and over register 70000 in the Write table.
TEST_F(SetAccess, OnlyTheFirstErrorOfTheReadTableIsReported) {
    ASSERT_TRUE(dlg.LoadFromFiles());
    SetRow(*dlg.ASG_Write, 1, {"70000", "0", "0", ""});
    SetRow(*dlg.ASG_Read, 9, {"1", "0", "300", ""});
    SetRow(*dlg.ASG_Read, 7, {"1", "245", "300", ""});
    dlg.SaveAndClose();
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(S(prompts.errors[0]),
              "Modbus Read Error row 7!! Address PROFIBUS High must be between 0 and 244");
    // A refused OK writes nothing, not even the table whose rows are good.
    EXPECT_FALSE(std::filesystem::exists(state.Active.SdoPath()));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

// Rows 1, 3 and 7 are used and row 5 has a blank address, so the saved rows come back as rows 1, 2
// and 3. The text must survive exactly: "007" does not turn into "7", and a typed "&amp;" does not
// come back as "&".
TEST_F(SetAccess, SavedRowsComeBackCompactedAndUnchanged) {
    const Cells r1{"0", "1", "2", "Speed \"set\" & <max>"};
    const Cells r3{"007", "244", "0", ""};
    const Cells r7{"65535", "10", "10", "a'b>c<&amp;"};
    // The two escapes are the UTF-8 bytes of one accented letter, which checks text beyond ASCII
    // on its way through the file.
    const Cells w2{"100", "3", "4", "\xC3\xA8 out"};
    ASSERT_TRUE(dlg.LoadFromFiles());
    SetRow(*dlg.ASG_Read, 1, r1);
    SetRow(*dlg.ASG_Read, 3, r3);
    SetRow(*dlg.ASG_Read, 5, {" ", "77", "bad", "not saved"});
    SetRow(*dlg.ASG_Read, 7, r7);
    SetRow(*dlg.ASG_Write, 2, w2);
    dlg.SaveAndClose();
    ASSERT_TRUE(prompts.errors.empty()) << S(prompts.errors[0]);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    // Typed after saving, so it is not in the file. Loading has to clear the rows it does not
    // fill, or this one would remain.
    SetRow(*dlg.ASG_Read, 200, {"9", "9", "9", "left over from the last showing"});
    ASSERT_TRUE(dlg.LoadFromFiles());
    EXPECT_EQ(RowOf(*dlg.ASG_Read, 1), r1);
    EXPECT_EQ(RowOf(*dlg.ASG_Read, 2), r3);
    EXPECT_EQ(RowOf(*dlg.ASG_Read, 3), r7);
    EXPECT_EQ(RowOf(*dlg.ASG_Write, 1), w2);
    for (int r = 4; r <= kRows; ++r) ASSERT_EQ(RowOf(*dlg.ASG_Read, r), Cells{}) << r;
    for (int r = 2; r <= kRows; ++r) ASSERT_EQ(RowOf(*dlg.ASG_Write, r), Cells{}) << r;
    ExpectRowNumbers(*dlg.ASG_Read);
}

TEST_F(SetAccess, LoweredByteCountRefusesSavedAddresses) {
    ASSERT_TRUE(dlg.LoadFromFiles());
    SetRow(*dlg.ASG_Write, 1, {"5", "100", "101", ""});
    SetRow(*dlg.ASG_Write, 2, {"6", "200", "201", ""});
    dlg.SaveAndClose();
    ASSERT_TRUE(prompts.errors.empty());
    const std::string saved = ReadFile(state.Active.SdoPath());

    // The first save ran without ParGen.xml and so against 244. With 150 output bytes row 1 (100
    // and 101) still passes, and row 2 fails on its High address of 200.
    WriteParGen("244", "150");
    // The successful save left the result at Accepted; resetting it lets the last check tell
    // whether the second OK closed the dialog.
    dlg.setResult(QDialog::Rejected);
    // Addresses that are now too high do not stop the load; they are refused on saving.
    ASSERT_TRUE(dlg.LoadFromFiles());
    dlg.SaveAndClose();
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(S(prompts.errors[0]),
              "Modbus Write Error row 2!! Address PROFIBUS High must be between 0 and 150");
    EXPECT_EQ(ReadFile(state.Active.SdoPath()), saved);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

// After the byte count was lowered below what the map uses, the line under the tables counts what
// the check counts, and the Byte Map shows the bytes past the count, each with the tables'
// refusal as its tip.
TEST_F(SetAccess, LoweredByteCountIsCountedAndShownAsTheCheckSeesIt) {
    WriteParGen("8", "244");
    dir.Write("sdo.xml", SdoXml("<row Address=\"1\" Add_Profi_Hi=\"0\" Add_Profi_Lo=\"1\" "
                                "Mnemonic=\"\"/><row Address=\"2\" Add_Profi_Hi=\"8\" "
                                "Add_Profi_Lo=\"9\" Mnemonic=\"\"/><row Address=\"3\" "
                                "Add_Profi_Hi=\"10\" Add_Profi_Lo=\"11\" Mnemonic=\"\"/>",
                                ""));
    ASSERT_TRUE(dlg.LoadFromFiles());
    // With 8 input bytes the check accepts 0 to 8, so the cells holding 9, 10 and 11 make the
    // three out of range. Byte 8 passes the check, yet the exchanged data are bytes 0 to 7, so it
    // is the one counted separately as outside.
    EXPECT_EQ(
        S(dlg.L_Map_Summary->text()),
        "3 cells out of range, 1 PROFIBUS byte outside the exchanged data \u2014 see Byte Map");
    const QTableWidget& map = *dlg.TS_Byte_Map->ASG_Byte_Map;
    // The map's row index is the byte number. It has to reach byte 11 although only 8 bytes are
    // exchanged, and the loop below dereferences those items.
    ASSERT_GE(map.rowCount(), 12);
    const struct {
        int byte;
        const char* uses;
        const char* tip;
    } bytes[] = {
        {8, "row 2 high", "lies outside the 8 input bytes"},
        {9, "row 2 low", "Modbus Read Error row 2!! Address PROFIBUS Low must be between 0 and 8"},
        {10, "row 3 high",
         "Modbus Read Error row 3!! Address PROFIBUS High must be between 0 and 8"},
        {11, "row 3 low", "Modbus Read Error row 3!! Address PROFIBUS Low must be between 0 and 8"},
    };
    // Byte 0 is used by row 1 and in range, so its background serves as the plain one to compare
    // with.
    for (const auto& b : bytes) {
        const QTableWidgetItem& item = *map.item(b.byte, 1);
        EXPECT_EQ(S(item.text()), b.uses) << b.byte;
        EXPECT_TRUE(item.toolTip().contains(QString::fromUtf8(b.tip))) << S(item.toolTip());
        EXPECT_NE(item.background(), map.item(0, 1)->background()) << b.byte;  // not grey, marked
    }
    // A byte the check refuses is marked differently from one that merely lies past the data.
    EXPECT_NE(map.item(9, 1)->background(), map.item(8, 1)->background());
}

TEST_F(SetAccess, DeleteAndInsertMoveRowsOfThePageInFront) {
    struct Case {
        bool insert;
        int row;
        bool answer;                // Delete Row only
        std::vector<int> expected;  // expected[r - 1]: the original row now in row r, 0 = empty
    };
    // Builds the expected order. Deleting row 5 puts original row 6 in row 5 and leaves row 244
    // empty. Inserting at 5 empties row 5, moves original row 5 to row 6 and pushes original row
    // 244 off the end. Deleting row 244 moves nothing and just empties it.
    auto shifted = [](int row, int delta, bool insert) {
        std::vector<int> rows(kRows);
        for (int r = 1; r <= kRows; ++r) rows[r - 1] = r;
        if (insert) {
            for (int r = kRows; r > row; --r) rows[r - 1] = r + delta;
            rows[row - 1] = 0;
        } else {
            for (int r = row; r < kRows; ++r) rows[r - 1] = r + delta;
            rows[kRows - 1] = 0;
        }
        return rows;
    };
    std::vector<int> unchanged(kRows);
    for (int r = 1; r <= kRows; ++r) unchanged[r - 1] = r;
    const Case cases[] = {
        {false, 5, true, shifted(5, 1, false)},     {false, 5, false, unchanged},
        {false, 244, true, shifted(244, 1, false)}, {true, 5, false, shifted(5, -1, true)},
        {true, 244, false, shifted(244, -1, true)},
    };
    // Each row gets its own content, so a shift by one row shows. The Low cells are not numbers,
    // which does no harm because these cases never validate or save.
    auto original = [](int r) {
        return Cells{std::to_string(r), std::to_string(r % 7), "lo" + std::to_string(r),
                     "m" + std::to_string(r)};
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(dlg.LoadFromFiles());
        for (int r = 1; r <= kRows; ++r) {
            SetRow(*dlg.ASG_Read, r, original(r));
            SetRow(*dlg.ASG_Write, r, original(r));
        }
        // The page in front decides which table changes, and that table's current cell decides the
        // row; setCurrentCell counts rows from 0.
        dlg.PC_Access->setCurrentWidget(dlg.TS_Mod_Read);
        dlg.ASG_Read->setCurrentCell(c.row - 1, 3);
        prompts.questions.clear();
        prompts.confirmAnswers = {c.answer};
        c.insert ? dlg.InsertRowAtCurrent() : dlg.DeleteCurrentRow();

        const std::string what = (c.insert ? "insert at " : "delete at ") + std::to_string(c.row);
        if (c.insert) {
            // Inserting asks nothing, even at row 244, where the last row is lost.
            EXPECT_TRUE(prompts.questions.empty()) << what;
        } else {
            ASSERT_EQ(prompts.questions.size(), 1u) << what;
            EXPECT_EQ(S(prompts.questions[0]),
                      "Are you sure to delete the Row number " + std::to_string(c.row));
        }
        for (int r = 1; r <= kRows; ++r) {
            const int from = c.expected[r - 1];
            ASSERT_EQ(RowOf(*dlg.ASG_Read, r), from ? original(from) : Cells{})
                << what << " r" << r;
            // The Write table holds the same rows but is not in front, so it must stay as it was.
            ASSERT_EQ(RowOf(*dlg.ASG_Write, r), original(r)) << what << " (other table)";
        }
        ExpectRowNumbers(*dlg.ASG_Read);
    }
}

// A section longer than its table: the first 244 rows are shown, the user is told on opening
// how many the file holds and what OK keeps, and only OK changes the file.
TEST_F(SetAccess, LongSectionIsAnnouncedWhenTheDialogOpens) {
    // The rows carry no Mnemonic attribute; such a row loads with an empty mnemonic.
    const auto rows = [](int count) {
        std::string xml;
        for (int i = 1; i <= count; ++i)
            xml += "<row Address=\"" + std::to_string(i) +
                   "\" Add_Profi_Hi=\"1\" Add_Profi_Lo=\"2\"/>";
        return xml;
    };
    // 250 rows are 6 too many for the Read table, while 244 fill the Write table exactly and need
    // no notice.
    dir.Write("sdo.xml", SdoXml(rows(kRows + 6), rows(kRows)));
    const std::string before = ReadFile(state.Active.SdoPath());
    dlg.show();
    QApplication::processEvents();
    EXPECT_EQ(RowOf(*dlg.ASG_Read, kRows), (Cells{"244", "1", "2", ""}));
    ASSERT_EQ(prompts.notices.size(), 1u) << "the Write table fits: one notice";
    EXPECT_EQ(S(prompts.notices[0]),
              "Modbus Read: sdo.xml holds 250 rows, but the table has room for 244. The table "
              "shows the first 244; OK saves only these and drops the other 6, Cancel leaves the "
              "file as it is.");
    EXPECT_EQ(ReadFile(state.Active.SdoPath()), before);

    dlg.SaveAndClose();
    const std::string saved = ReadFile(state.Active.SdoPath());
    EXPECT_NE(saved.find("Address=\"244\""), std::string::npos);
    EXPECT_EQ(saved.find("Address=\"245\""), std::string::npos);

    // Next time it fits: no word.
    dlg.show();
    QApplication::processEvents();
    // The list is not cleared, so a count still at 1 means the second showing added no notice.
    EXPECT_EQ(prompts.notices.size(), 1u);
    dlg.hide();
}

// After the error box the failing cell is in front, in view and selected, ready to be typed over.
TEST_F(SetAccess, RefusedOkSelectsTheFailingCell) {
    dlg.show();
    QApplication::processEvents();
    dlg.PC_Access->setCurrentWidget(dlg.TS_Mod_Read);
    SetRow(*dlg.ASG_Read, 3, {"7", "1", "2", ""});
    // The "x" is the Low address, column 3, in item row 199. The Read row typed above is valid, so
    // the check passes the page in front and fails on the hidden one, in a row far down the table.
    SetRow(*dlg.ASG_Write, 200, {"9", "1", "x", "bad low byte"});
    dlg.ASG_Read->setCurrentCell(0, 1);

    dlg.SaveAndClose();
    ASSERT_EQ(prompts.errors.size(), 1u);
    QApplication::processEvents();
    EXPECT_EQ(dlg.PC_Access->currentWidget(), dlg.TS_Mod_Write);
    const QTableWidget& table = *dlg.ASG_Write;
    EXPECT_EQ(table.currentRow(), 199);
    EXPECT_EQ(table.currentColumn(), 3);
    EXPECT_EQ(table.selectedItems(), QList<QTableWidgetItem*>{table.item(199, 3)});
    EXPECT_TRUE(table.viewport()->rect().contains(table.visualItemRect(table.item(199, 3))));
    // The dialog's own focusWidget() gives the child that holds or would receive the focus, so the
    // check does not depend on the window being active.
    EXPECT_EQ(dlg.focusWidget(), &table);
    EXPECT_TRUE(dlg.isVisible());
    dlg.hide();
}

// An sdo.xml that cannot be used is named with the way out, empty tables; No leaves it as it is
// and the dialog closed, with what the tables held.
TEST_F(SetAccess, UnreadableMapOffersEmptyTablesAndNoKeepsItClosed) {
    const Cells kept{"1", "2", "3", "kept"};
    const std::string good =
        SdoXml("<row Address=\"1\" Add_Profi_Hi=\"2\" Add_Profi_Lo=\"3\" Mnemonic=\"kept\"/>", "");
    // The first file is well-formed but lacks a section; the second breaks off in the middle.
    const std::pair<std::string, std::string> cases[] = {
        // the content, and part of the question
        {"<COBID><ProfiBUS_IN><row Address=\"9\"/></ProfiBUS_IN></COBID>", "ProfiBUS_OUT"},
        {"<COBID><ProfiBUS_IN><row Address=\"9\"/>", "not well-formed"},
    };
    for (const auto& [content, reason] : cases) {
        // A good map is loaded first, so the tables hold a known row that a refused opening must
        // leave alone.
        dir.Write("sdo.xml", good);
        ASSERT_TRUE(dlg.LoadFromFiles());
        dir.Write("sdo.xml", content);
        prompts.questions.clear();
        bool opened = false;
        // Should the dialog open after all, exec() would block the test for good. The zero timer
        // then fires in its event loop, notes the opening and closes the dialog.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            opened = true;
            dlg.reject();
        });
        guard.start(0);
        EXPECT_EQ(dlg.exec(), QDialog::Rejected) << content;
        // If the dialog stayed closed the timer may still be pending, and the processEvents()
        // below would run it.
        guard.stop();
        EXPECT_FALSE(opened) << content;
        ASSERT_EQ(prompts.questions.size(), 1u) << content;
        const std::string question = S(prompts.questions[0]);
        EXPECT_NE(question.find(reason), std::string::npos) << question;
        EXPECT_TRUE(
            question.ends_with("Start with empty tables? OK then saves a new sdo.xml and "
                               "keeps the unreadable one beside it, renamed to "
                               "sdo.xml.unreadable- and the date and time."))
            << question;
        EXPECT_TRUE(prompts.errors.empty());
        EXPECT_EQ(RowOf(*dlg.ASG_Read, 1), kept) << content;
        EXPECT_EQ(ReadFile(state.Active.SdoPath()), content);

        // A showing that bypasses exec() asks the same and closes again at once.
        dlg.show();
        QApplication::processEvents();
        EXPECT_FALSE(dlg.isVisible()) << content;
        EXPECT_EQ(prompts.questions.size(), 2u) << content;
    }
}

// A ParGen.xml that cannot be used does not keep the map from showing: its bounds are the default
// 244 bytes, and a line over the tables says why; OK saves sdo.xml alone.
TEST_F(SetAccess, UnreadableCommunicationFileShowsTheMapWithTheDefaultBounds) {
    // The High address 200 fits the default 244 but not the 8 given in the broken file, so an
    // accepted OK shows which bound was used.
    dir.Write(
        "sdo.xml",
        SdoXml("<row Address=\"1\" Add_Profi_Hi=\"200\" Add_Profi_Lo=\"3\" Mnemonic=\"m\"/>", ""));
    // The root element is never closed. The count of 8 stands there complete, but nothing from
    // such a file is used.
    const std::string broken = "<GeneralParameter><Profi_NB_IN>8</Profi_NB_IN>";
    dir.Write("ParGen.xml", broken);
    std::string note, tip;
    bool noteShown = false;
    // exec() returns only once the dialog has closed, so whatever holds only while it is open is
    // noted in this callback, which then presses on to the save.
    QTimer::singleShot(0, &dlg, [&] {
        note = S(dlg.L_Files_Note->text());
        tip = S(dlg.L_Files_Note->toolTip());
        noteShown = dlg.L_Files_Note->isVisible();
        dlg.SaveAndClose();
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_EQ(dlg.Byte_IN, 244);
    EXPECT_EQ(RowOf(*dlg.ASG_Read, 1), (Cells{"1", "200", "3", "m"}));
    EXPECT_TRUE(noteShown);
    EXPECT_EQ(note,
              "ParGen.xml cannot be read, so the PROFIBUS addresses are checked against the "
              "default 244 bytes until Set Communication saves it again.");
    EXPECT_NE(tip.find("not well-formed"), std::string::npos) << tip;
    EXPECT_EQ(ReadFile(state.Active.ParGenPath()), broken);
    // A readable ParGen.xml again: no line.
    WriteParGen("244", "244");
    ASSERT_TRUE(dlg.LoadFromFiles());
    // isVisible() would be false here anyway, as the dialog is closed; isHidden() tells whether
    // the label itself is hidden.
    EXPECT_TRUE(dlg.L_Files_Note->isHidden());
}

TEST_F(SetAccess, UnwritableFileKeepsTheDialogOpenWithTheTables) {
    // The folder does not exist, so loading finds no files and succeeds with empty tables and
    // default bounds. The failure comes only when OK tries to write.
    state.Active.Open(dir.path(), "no such folder");
    ASSERT_TRUE(dlg.LoadFromFiles());
    SetRow(*dlg.ASG_Read, 4, {"4", "4", "4", "typed"});
    dlg.setResult(QDialog::Rejected);
    dlg.SaveAndClose();
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_NE(S(prompts.errors[0]).find("no such folder"), std::string::npos)
        << S(prompts.errors[0]);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(RowOf(*dlg.ASG_Read, 4), (Cells{"4", "4", "4", "typed"}));
}

// Real showings: the first opens on Modbus Write, the user's page survives, and a cancelled
// showing leaves nothing behind.
TEST_F(SetAccess, ShowingsKeepThePageAndDropCancelledEdits) {
    std::vector<QWidget*> pagesAtOpen;
    // exec() blocks, so the steps are queued beforehand and run in its event loop. The page is
    // noted before whileOpen can change it, and the click on Cancel ends the showing.
    auto showOnce = [&](const std::function<void()>& whileOpen) {
        QTimer::singleShot(0, &dlg, [&] {
            pagesAtOpen.push_back(dlg.PC_Access->currentWidget());
            whileOpen();
            dlg.Btn_Cancel->click();
        });
        return dlg.exec();
    };
    prompts.confirmAnswers = {true};  // Yes, drop the changes
    EXPECT_EQ(showOnce([&] {
                  SetRow(*dlg.ASG_Write, 1, {"1", "1", "1", "cancelled"});
                  dlg.PC_Access->setCurrentWidget(dlg.TS_Mod_Read);
              }),
              QDialog::Rejected);
    EXPECT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(showOnce([] {}), QDialog::Rejected);
    EXPECT_EQ(prompts.questions.size(), 1u);  // nothing changed: no question
    ASSERT_EQ(pagesAtOpen.size(), 2u);
    EXPECT_EQ(pagesAtOpen[0], dlg.TS_Mod_Write);
    EXPECT_EQ(pagesAtOpen[1], dlg.TS_Mod_Read);
    // The second showing loaded the tables afresh, and with no sdo.xml the cancelled row is gone.
    EXPECT_EQ(RowOf(*dlg.ASG_Write, 1), Cells{});
    EXPECT_FALSE(std::filesystem::exists(state.Active.SdoPath()));
}

// The last column of every table takes the width the window leaves, so a wider window gives the
// mnemonics the room rather than an empty band.
TEST_F(SetAccess, LastColumnTakesTheWidthThatIsLeft) {
    dlg.show();
    // Two widths, so a column that happens to fit one fixed size does not pass.
    for (const int width : {900, 1400}) {
        dlg.resize(width, 400);
        QApplication::processEvents();
        for (QTableWidget* table : {dlg.ASG_Read, dlg.ASG_Write, dlg.TS_Byte_Map->ASG_Byte_Map}) {
            SCOPED_TRACE(S(table->objectName()) + " at " + std::to_string(width));
            // A table's parent is its tab page. It has to be in front, with events processed,
            // before its layout has the final width.
            dlg.PC_Access->setCurrentWidget(table->parentWidget());
            QApplication::processEvents();
            const int last = table->columnCount() - 1;
            // The left edge of the last column plus its width must meet the viewport's right edge:
            // less would leave a band, more would need scrolling.
            EXPECT_EQ(table->columnViewportPosition(last) + table->columnWidth(last),
                      table->viewport()->width());
        }
    }
}

TEST_F(SetAccess, SetLangTakesEachCaptionFromItsText) {
    // Each text is replaced by its own number, so a caption taken from the wrong entry names the
    // entry it came from.
    for (int i = 127; i <= 144; ++i) state.UiTexts.items[i] = "T" + std::to_string(i);
    dlg.ApplyTexts();
    EXPECT_EQ(S(dlg.windowTitle()), "T127");
    EXPECT_EQ(S(dlg.L_SW_Desc->text()), "T128");
    // The code is not among the texts and stays the same in any language.
    EXPECT_EQ(S(dlg.L_SW_Code->text()), "CX4810");
    // In the order of their texts, 129 to 132; the loop below relies on it. The "&" removed there
    // is Qt's mark for the shortcut letter.
    const QPushButton* buttons[] = {dlg.Btn_OK, dlg.Btn_Cancel, dlg.Btn_DelRow, dlg.Btn_InsRow};
    // Each with a mnemonic.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(S(buttons[i]->text().remove('&')), "T" + std::to_string(129 + i));
    EXPECT_EQ(S(dlg.PC_Access->tabText(dlg.PC_Access->indexOf(dlg.TS_Mod_Read))), "T133");
    EXPECT_EQ(S(dlg.PC_Access->tabText(dlg.PC_Access->indexOf(dlg.TS_Mod_Write))), "T134");
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(S(dlg.ASG_Read->horizontalHeaderItem(c)->text()), "T" + std::to_string(135 + c));
        EXPECT_EQ(S(dlg.ASG_Write->horizontalHeaderItem(c)->text()), "T" + std::to_string(140 + c));
    }
}

// sdo.xml written by another program while the dialog is open (tessel-cli map import): OK asks
// before replacing it. No keeps the file and the dialog with the user's tables; Yes saves them.
TEST_F(SetAccess, FileChangedWhileOpenIsReplacedOnlyWhenTheUserSaysSo) {
    const auto row = [](const char* address) {
        return std::string("<row Address=\"") + address +
               "\" Add_Profi_Hi=\"1\" Add_Profi_Lo=\"2\"/>";
    };
    dir.Write("sdo.xml", SdoXml(row("1"), ""));
    ASSERT_TRUE(dlg.LoadFromFiles());
    SetRow(*dlg.ASG_Read, 2, {"5", "1", "1", "typed"});
    // Both sections differ from what the dialog loaded, as after an import by another program.
    const std::string imported = SdoXml(row("9"), row("10"));
    dir.Write("sdo.xml", imported);
    dlg.setResult(QDialog::Rejected);

    prompts.confirmAnswers = {false};
    dlg.SaveAndClose();
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(S(prompts.questions[0]),
              platform::PathToUtf8(state.Active.SdoPath()) +
                  " has changed since Set Access read it (another program wrote it, such as "
                  "tessel-cli map import). Replace it with the tables shown here?");
    EXPECT_EQ(ReadFile(state.Active.SdoPath()), imported);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(RowOf(*dlg.ASG_Read, 2), (Cells{"5", "1", "1", "typed"}));

    prompts.confirmAnswers = {true};
    dlg.SaveAndClose();
    EXPECT_EQ(prompts.questions.size(), 2u);
    // The typed row reaches the file only after Yes, when the dialog's tables replace the imported
    // ones.
    EXPECT_NE(ReadFile(state.Active.SdoPath()).find("typed"), std::string::npos);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    // The file as the dialog wrote it, or a rewrite with the same rows, is no change.
    dlg.SaveAndClose();
    // The extra line break changes the file's bytes but none of its rows, so no question may
    // follow.
    dir.Write("sdo.xml", ReadFile(state.Active.SdoPath()) + "\n");
    dlg.SaveAndClose();
    EXPECT_EQ(prompts.questions.size(), 2u);
}

}  // namespace
}  // namespace tessel
