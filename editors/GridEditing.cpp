// Spreadsheet-like editing of the register tables without widgets: cell blocks to and from the
// clipboard's tab-separated text, clearing, and the history behind undo and redo.
#include "editors/GridEditing.h"

#include <algorithm>

#include "platform/XmlRules.h"
#include "project/RegisterMapCsv.h"
#include "project/RegisterValuesModel.h"

namespace tessel::editors {
namespace {

// Blocks count rows and columns from 1, while the grids are vectors counted from 0; Inside clips a
// block to the grid before cells are copied, cleared or pasted. CellsFromText makes clipboard text
// rectangular, and PasteCells relies on that shape. Edits are found by comparison: AddChanges
// compares a grid before and after, EditHistory keeps the resulting Edit, and ApplyEdit writes the
// texts of an Edit into the grids. The history itself touches no grid, so whoever calls Undo or
// Redo must apply what it returns.
constexpr char kTab = '\t';

// The block cut down to the grid (it may come out empty: bottom < top or right < left).
CellBlock Inside(const TextGrid& grid, const CellBlock& block) {
    const int rows = static_cast<int>(grid.size());
    // The first row's width stands for every row, so the grid must be rectangular.
    const int columns = grid.empty() ? 0 : static_cast<int>(grid.front().size());
    // In a grid of 10 rows, 9..12 becomes 9..10, but 12..13 becomes 12..10: Rows() is then -1 and
    // a loop from top to bottom does not run.
    return {std::max(block.top, 1), std::max(block.left, 1), std::min(block.bottom, rows),
            std::min(block.right, columns)};
}

// The index is not range-checked, so row and column must already lie inside the grid; a 0 would
// wrap round to a huge index.
std::string& Cell(TextGrid& grid, int row, int column) {
    return grid[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

// Text that is not quoted as a spreadsheet quotes (a quote left open): rows and cells taken
// literally.
TextGrid PlainCells(std::string_view text) {
    TextGrid cells;
    // A row starts with one empty cell, so that row.back() exists before any character is read.
    std::vector<std::string> row(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            cells.push_back(std::move(row));
            row.assign(1, std::string());
        } else if (c == kTab) {
            row.emplace_back();
        } else {
            row.back() += c;
        }
    }
    // After a final line end the row is a single empty cell and is dropped: "a\n" gives one row,
    // "a\n\n" two.
    if (row.size() > 1 || !row.front().empty()) cells.push_back(std::move(row));
    return cells;
}

}  // namespace

std::string CopyCells(const TextGrid& grid, const CellBlock& block) {
    const CellBlock in = Inside(grid, block);
    std::string text;
    for (int r = in.top; r <= in.bottom; ++r) {
        const auto& cells = grid[static_cast<std::size_t>(r - 1)];
        // Left 2 and right 3 give begin + 1 up to, but not including, begin + 3: indexes 1 and 2.
        const std::vector<std::string> fields(cells.begin() + (in.left - 1),
                                              cells.begin() + in.right);
        text += project::CsvLine(fields, kTab) + "\n";
    }
    return text;
}

TextGrid CellsFromText(std::string_view text) {
    const project::CsvSplit split = project::SplitCsv(text, kTab);
    TextGrid cells;
    // With a quote left open the split's records are discarded and the whole text is read again,
    // quotes being ordinary characters.
    if (split.unclosedQuoteLine != 0) {
        cells = PlainCells(text);
    } else {
        for (const project::CsvRecord& record : split.records) cells.push_back(record.fields);
    }
    std::size_t width = 0;
    for (const auto& row : cells) width = std::max(width, row.size());
    for (auto& row : cells) {
        row.resize(width);
        for (auto& cell : row) cell = std::string(project::FromSpreadsheetText(cell));
    }
    return cells;
}

int FirstRowXmlCannotHold(const TextGrid& cells) {
    for (std::size_t r = 0; r < cells.size(); ++r) {
        for (const std::string& cell : cells[r]) {
            if (platform::FirstCharXmlCannotHold(cell) != std::string::npos)
                return static_cast<int>(r) + 1;
        }
    }
    return 0;
}

PasteOutcome PasteCells(TextGrid& grid, const CellBlock& target, const TextGrid& cells,
                        int shownColumns) {
    if (cells.empty() || cells.front().empty()) return PasteOutcome::Done;
    // Every refusal comes before the first write, so any outcome but Done leaves the grid
    // untouched.
    if (FirstRowXmlCannotHold(cells) != 0) return PasteOutcome::ControlCharacter;
    const int rows = static_cast<int>(cells.size());
    const int columns = static_cast<int>(cells.front().size());
    if (rows == 1 && columns == 1) {
        // A single cell is clipped rather than refused: a target wholly outside the grid changes
        // nothing and still gives Done.
        const CellBlock in = Inside(grid, target);
        for (int r = in.top; r <= in.bottom; ++r)
            for (int c = in.left; c <= in.right; ++c) Cell(grid, r, c) = cells[0][0];
        return PasteOutcome::Done;
    }
    // The size comes from `cells`, not from the target's bottom and right. Three rows pasted at
    // row 9 of 10 ask for 9..11 and get 9..10, so Rows() is 2 and the paste is refused.
    const CellBlock in =
        Inside(grid, {target.top, target.left, target.top + rows - 1, target.left + columns - 1});
    if (in.Rows() < rows) return PasteOutcome::PastLastRow;
    if (in.Columns() < columns) return PasteOutcome::PastLastColumn;
    // With 4 shown columns in a grid of 6, three cells from column 3 would end at 5 and are
    // refused, while six from column 1 pass.
    if (target.left > 1 && in.right > shownColumns) return PasteOutcome::PastLastColumn;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            Cell(grid, in.top + r, in.left + c) =
                cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    return PasteOutcome::Done;
}

CellBlock WithValueCells(const CellBlock& block) {
    if (block.left != 1 || block.right != project::kAccessColumns) return block;
    return {block.top, block.left, block.bottom, project::kGridColumns};
}

CellBlock CopiedBlock(const TextGrid& grid, const CellBlock& block) {
    const CellBlock rows = WithValueCells(block);
    if (rows.right == block.right) return block;
    const CellBlock in = Inside(grid, rows);
    for (int r = in.top; r <= in.bottom; ++r) {
        // One such row widens the whole block, since a block has a single right edge.
        if (project::HasValueCells(grid[static_cast<std::size_t>(r - 1)])) return rows;
    }
    return block;
}

void ClearCells(TextGrid& grid, const CellBlock& block) {
    const CellBlock in = Inside(grid, block);
    for (int r = in.top; r <= in.bottom; ++r)
        for (int c = in.left; c <= in.right; ++c) Cell(grid, r, c).clear();
}

void AddChanges(Edit& edit, int table, const TextGrid& before, const TextGrid& after) {
    // Cells that only one of the grids has are passed over, so a change of shape is not recorded.
    const std::size_t rows = std::min(before.size(), after.size());
    for (std::size_t r = 0; r < rows; ++r) {
        const std::size_t columns = std::min(before[r].size(), after[r].size());
        for (std::size_t c = 0; c < columns; ++c) {
            if (before[r][c] == after[r][c]) continue;
            edit.push_back({table, static_cast<int>(r) + 1, static_cast<int>(c) + 1, before[r][c],
                            after[r][c]});
        }
    }
}

void ApplyEdit(std::vector<TextGrid*> grids, const Edit& edit, bool forward) {
    // The order is the same in both directions, so going back is right only if no cell occurs
    // twice in an edit; one AddChanges call for each table keeps to that.
    for (const CellChange& change : edit) {
        Cell(*grids.at(static_cast<std::size_t>(change.table)), change.row, change.column) =
            forward ? change.after : change.before;
    }
}

void EditHistory::Record(Edit edit) {
    // An empty edit returns before undone_ is cleared, so an action that changed nothing keeps the
    // redo steps.
    if (edit.empty()) return;
    undone_.clear();
    done_.push_back(std::move(edit));
    if (done_.size() > kMaxSteps) done_.erase(done_.begin());
}

void EditHistory::Clear() {
    done_.clear();
    undone_.clear();
}

Edit EditHistory::Undo() {
    if (done_.empty()) return {};
    Edit edit = std::move(done_.back());
    done_.pop_back();
    // Copied, not moved, because the step is both kept for Redo and returned.
    undone_.push_back(edit);
    return edit;
}

Edit EditHistory::Redo() {
    if (undone_.empty()) return {};
    Edit edit = std::move(undone_.back());
    undone_.pop_back();
    // Record would clear the remaining redo steps, so the step is pushed directly. The limit still
    // holds: Undo and Redo only move steps between the two lists.
    done_.push_back(edit);
    return edit;
}

}  // namespace tessel::editors
