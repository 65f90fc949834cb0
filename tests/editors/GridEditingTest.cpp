/*
 * Checks the table editing functions on plain string grids, with no widget involved. A block is
 * copied to clipboard text, parsed back into cells and pasted, and the history replays recorded
 * edits over a read and a write table. Grids are indexed from 0, while blocks and recorded edits
 * count rows and columns from 1, so the checks keep shifting by one. A block lists top, left,
 * bottom, right.
 */
#include <gtest/gtest.h>

#include "editors/GridEditing.h"

namespace tessel::editors {
namespace {

using project::DeleteGridRow;
using project::EmptyGrid;
using project::kAccessColumns;
using project::kAccessRows;

// A full table whose cells name themselves: "r3c2".
TextGrid NamedGrid() {
    TextGrid grid = EmptyGrid(kAccessRows, kAccessColumns);
    for (int r = 1; r <= kAccessRows; ++r)
        for (int c = 1; c <= kAccessColumns; ++c)
            grid[r - 1][c - 1] = "r" + std::to_string(r) + "c" + std::to_string(c);
    return grid;
}

TEST(GridEditing, CopiedBlocksPasteBackAsTheyWere) {
    TextGrid grid = NamedGrid();
    // Column 4 of the copied rows holds the texts that need quoting (a tab, quotes, a line break)
    // and an empty cell at the end of a line.
    grid[1][3] = "tab\there";
    grid[2][3] = "say \"hi\"";
    grid[3][3] = "two\r\nlines";
    grid[4][3] = "";
    const CellBlock block{2, 2, 5, 4};
    const std::string text = CopyCells(grid, block);
    // 21 characters are the whole first line: two plain cells of 4 with a tab after each, the
    // quoted cell of 10 and the line end.
    EXPECT_EQ(text.substr(0, 21), "r2c2\tr2c3\t\"tab\there\"\n");
    const TextGrid cells = CellsFromText(text);
    ASSERT_EQ(cells.size(), 4u);
    for (int r = 0; r < 4; ++r) {
        // The block starts at row 2, column 2, so its row r is grid[r + 1] without the first cell.
        const std::vector<std::string> expected(grid[r + 1].begin() + 1, grid[r + 1].end());
        EXPECT_EQ(cells[r], expected) << r;
    }
    // Into another table at another place.
    TextGrid other = EmptyGrid(kAccessRows, kAccessColumns);
    // A target of one cell gives only the top left corner: the 4 by 3 block lands in rows 100 to
    // 103, columns 2 to 4.
    ASSERT_EQ(PasteCells(other, {100, 2, 100, 2}, cells), PasteOutcome::Done);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(other[99 + r][1 + c], grid[1 + r][1 + c]);
    EXPECT_EQ(other[99][0], "");
    EXPECT_EQ(other[103][0], "");
}

// A cell that a spreadsheet would evaluate goes to the clipboard marked as text, and comes back
// without the mark.
TEST(GridEditing, FormulaLikeCellsAreCopiedAsText) {
    TextGrid grid = NamedGrid();
    grid[0] = {"=1+1", "+5", "-x", "@SUM(A1)"};
    // A leading apostrophe gets a second one, so that taking one mark off on the way back restores
    // the text. In "a=b" the sign is not at the start, so no mark is added.
    grid[1] = {"'quoted'", "a=b", "=HYPERLINK(\"http://x\")", "\tindented"};
    const std::string text = CopyCells(grid, {1, 1, 2, 4});
    EXPECT_EQ(text,
              "'=1+1\t'+5\t'-x\t'@SUM(A1)\n"
              "''quoted'\ta=b\t\"'=HYPERLINK(\"\"http://x\"\")\"\t\"'\tindented\"\n");
    EXPECT_EQ(CellsFromText(text), (TextGrid{grid[0], grid[1]}));
}

// Both kinds of line end count, a line end after the last row adds no row, and empty text gives no
// rows at all.
TEST(GridEditing, ClipboardTextOfSpreadsheetsAndEditors) {
    const struct {
        const char* text;
        TextGrid cells;
    } cases[] = {
        {"1\t2\r\n3\t4\r\n", {{"1", "2"}, {"3", "4"}}},      // Excel
        {"1\t2\n3\t4", {{"1", "2"}, {"3", "4"}}},            // no line end at the end
        {"x", {{"x"}}},                                      // one cell
        {"a\t\"b\nc\"\n", {{"a", "b\nc"}}},                  // a quoted line break
        {"1\t2\t3\n4\n", {{"1", "2", "3"}, {"4", "", ""}}},  // ragged rows filled up
        {"\"open\tx\ny", {{"\"open", "x"}, {"y", ""}}},      // an open quote: literal text
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(CellsFromText(c.text), c.cells) << c.text;
}

TEST(GridEditing, PasteThatDoesNotFitChangesNothing) {
    const TextGrid block2x2 = {{"a", "b"}, {"c", "d"}};
    // The table has 244 rows and 4 columns. A 2 by 2 block at 243/3 ends exactly in the last cell;
    // at 244/4 it overruns both ways and the row is reported. The nul needs an explicit string
    // length, or it would be cut off.
    const struct {
        CellBlock target;
        TextGrid cells;
        PasteOutcome outcome;
    } cases[] = {
        {{243, 3, 243, 3}, block2x2, PasteOutcome::Done},
        {{244, 1, 244, 1}, block2x2, PasteOutcome::PastLastRow},
        {{1, 4, 1, 4}, block2x2, PasteOutcome::PastLastColumn},
        {{244, 4, 244, 4}, block2x2, PasteOutcome::PastLastRow},
        {{1, 1, 1, 1}, {{"1", "2", "3", "4", "5"}}, PasteOutcome::PastLastColumn},
        {{1, 1, 1, 1}, CellsFromText(std::string(245, '\n')), PasteOutcome::PastLastRow},
        {{1, 4, 1, 4},
         {{"ok\tok"}, {"line\r\nbreak"}, {std::string("nul\0", 4)}},
         PasteOutcome::ControlCharacter},
        {{1, 4, 1, 4}, {{std::string("\x1B[0m")}}, PasteOutcome::ControlCharacter},
    };
    for (const auto& c : cases) {
        TextGrid grid = NamedGrid();
        EXPECT_EQ(PasteCells(grid, c.target, c.cells), c.outcome) << c.target.top;
        if (c.outcome != PasteOutcome::Done) {
            // The checks must come before the first write: a refused paste may not leave the cells
            // ahead of the bad one filled in.
            EXPECT_EQ(grid, NamedGrid()) << c.target.top;
        }
    }
    // The result is a row number counted from 1, with 0 for none. Row 2 passes because XML 1.0
    // allows 0x7F; 0x02 in row 3 is not allowed.
    EXPECT_EQ(FirstRowXmlCannotHold({{"a", "b"}, {"c", "d\x7F"}, {"e\x02", "f"}}), 3);
    EXPECT_EQ(FirstRowXmlCannotHold(block2x2), 0);
    TextGrid grid = NamedGrid();
    ASSERT_EQ(PasteCells(grid, {243, 3, 243, 3}, block2x2), PasteOutcome::Done);
    EXPECT_EQ(grid[242][2], "a");
    EXPECT_EQ(grid[243][3], "d");
}

TEST(GridEditing, OneCellFillsTheSelectionAndDeleteClearsIt) {
    TextGrid grid = NamedGrid();
    // A single cell pasted on a larger selection is repeated in all of it, here 3 rows by 2
    // columns.
    ASSERT_EQ(PasteCells(grid, {5, 2, 7, 3}, {{"0"}}), PasteOutcome::Done);
    ClearCells(grid, {10, 4, 300, 9});  // cut down to the table
    for (int r = 1; r <= kAccessRows; ++r) {
        for (int c = 1; c <= kAccessColumns; ++c) {
            std::string expected = NamedGrid()[r - 1][c - 1];
            if (r >= 5 && r <= 7 && c >= 2 && c <= 3) expected = "0";
            if (r >= 10 && c == 4) expected.clear();
            ASSERT_EQ(grid[r - 1][c - 1], expected) << r << "/" << c;
        }
    }
}

TEST(GridEditing, UndoAndRedoWalkThroughEveryEarlierState) {
    TextGrid read = EmptyGrid(kAccessRows, kAccessColumns);
    TextGrid write = EmptyGrid(kAccessRows, kAccessColumns);
    EditHistory history;
    // states[i] holds both tables after i steps, so three steps leave four entries.
    std::vector<std::pair<TextGrid, TextGrid>> states = {{read, write}};
    // Three steps: a cell edit, a paste into both tables, a row deletion.
    const auto step = [&](auto change) {
        // The change works on copies, so that AddChanges can compare each table before and after.
        // Both tables go into one edit, and one undo therefore takes back both.
        TextGrid r = read, w = write;
        change(r, w);
        Edit edit;
        AddChanges(edit, 0, read, r);
        AddChanges(edit, 1, write, w);
        history.Record(std::move(edit));
        read = r;
        write = w;
        states.emplace_back(read, write);
    };
    step([](TextGrid& r, TextGrid&) { r[0][0] = "100"; });
    step([](TextGrid& r, TextGrid& w) {
        PasteCells(r, {2, 1, 2, 1}, {{"1", "2"}, {"3", "4"}});
        w[5][3] = "note";
    });
    step([](TextGrid& r, TextGrid&) { DeleteGridRow(r, 1); });
    // The order must match the table numbers given to AddChanges: 0 is read, 1 is write.
    std::vector<TextGrid*> grids = {&read, &write};
    for (int i = 3; i > 0; --i) {
        ASSERT_TRUE(history.CanUndo());
        // With false the edit puts back the earlier texts, with true the later ones.
        ApplyEdit(grids, history.Undo(), false);
        EXPECT_EQ(std::pair(read, write), states[i - 1]) << "undo to state " << i - 1;
    }
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.Undo().empty());
    for (int i = 1; i <= 3; ++i) {
        ApplyEdit(grids, history.Redo(), true);
        EXPECT_EQ(std::pair(read, write), states[i]) << "redo to state " << i;
    }
    // A new edit after an undo drops what was undone.
    ApplyEdit(grids, history.Undo(), false);
    // The fields are table, row, column, text before and text after. Recording does not touch the
    // grid, so "x" never appears in it.
    history.Record({{0, 1, 1, read[0][0], "x"}});
    EXPECT_FALSE(history.CanRedo());
    history.Record({});  // nothing changed: no step
    // The first undo takes back the "x" edit, the second the paste, which leads to state 1. Had
    // the empty edit counted as a step, two undos would end at state 2.
    ApplyEdit(grids, history.Undo(), false);
    ApplyEdit(grids, history.Undo(), false);
    EXPECT_EQ(std::pair(read, write), states[1]);
}

TEST(GridEditing, HistoryKeepsTheNewestSteps) {
    EditHistory history;
    for (std::size_t i = 0; i < EditHistory::kMaxSteps + 5; ++i) {
        // Each edit carries its own number as the text before, which tells later which steps were
        // dropped.
        history.Record({{0, 1, 1, std::to_string(i), std::to_string(i + 1)}});
    }
    std::size_t undone = 0;
    std::string oldest;
    while (history.CanUndo()) {
        oldest = history.Undo().front().before;
        ++undone;
    }
    EXPECT_EQ(undone, EditHistory::kMaxSteps);
    // Five steps too many push out numbers 0 to 4, so the last one undone is 5.
    EXPECT_EQ(oldest, "5");
}

}  // namespace
}  // namespace tessel::editors
