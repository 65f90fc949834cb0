// Spreadsheet-like editing of the register tables without widgets: cell blocks to and from the
// clipboard's tab-separated text, clearing, and the history behind undo and redo.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "project/RegisterMapModel.h"

namespace tessel::editors {

using project::TextGrid;

// A rectangle of editable cells: data rows top..bottom (from 1) and columns left..right (1 to
// kGridColumns), both inclusive.
struct CellBlock {
    int top = 1, left = 1, bottom = 1, right = 1;
    int Rows() const { return bottom - top + 1; }
    int Columns() const { return right - left + 1; }
};

// The block's cells as a spreadsheet puts them on the clipboard: cells separated by tabs, each
// row ended by a line feed, a cell quoted (quotes doubled) when it holds a tab, a quote or a line
// break, and a cell that a spreadsheet would take for a formula marked as text with a leading
// apostrophe. A block outside the grid gives the part inside it.
std::string CopyCells(const TextGrid& grid, const CellBlock& block);

// Clipboard text as a block of cells: the same layout read back (CR LF, LF or CR between rows;
// one line end at the very end ignored; the apostrophe that marks a formula-like cell as text
// removed). Rows of different lengths are filled up with empty cells to the longest. Empty text
// gives no cells.
TextGrid CellsFromText(std::string_view text);

enum class PasteOutcome {
    Done,
    PastLastRow,       // the block would run past the table's last row
    PastLastColumn,    // the block is wider than the table from its first column
    ControlCharacter,  // a cell holds a character that sdo.xml cannot store
};

// The first row of `cells` (from 1) with a cell holding a character that sdo.xml cannot store (a
// control character other than tab, LF and CR); 0 when there is none.
int FirstRowXmlCannotHold(const TextGrid& cells);

// Pastes `cells` with its top left cell at the target's top left cell. A single cell fills the
// whole target block, as spreadsheets do. A block that does not fit, or that holds a character
// sdo.xml cannot store, changes nothing. Past column `shownColumns` (the grid's value cells, not
// shown as columns) only a block that starts at column 1 reaches, as whole rows do.
PasteOutcome PasteCells(TextGrid& grid, const CellBlock& target, const TextGrid& cells,
                        int shownColumns = project::kGridColumns);

// A block that covers whole rows (columns 1 to kAccessColumns) with their value cells, the last
// grid column; any other block as it is.
CellBlock WithValueCells(const CellBlock& block);
// What a copy of `block` takes: whole rows with their value cells where one of them holds any,
// so that a map without descriptions copies as it always did.
CellBlock CopiedBlock(const TextGrid& grid, const CellBlock& block);

// Empties the block's cells (the part inside the grid).
void ClearCells(TextGrid& grid, const CellBlock& block);

// One cell that an edit changed, in one of several tables.
struct CellChange {
    int table = 0;   // index of the table among those the history serves
    int row = 0;     // data row, from 1
    int column = 0;  // editable column, from 1
    std::string before, after;
};
// Everything one user action changed; undone and redone as one step.
using Edit = std::vector<CellChange>;

// Appends to `edit` every cell where `after` differs from `before` (grids of one shape).
void AddChanges(Edit& edit, int table, const TextGrid& before, const TextGrid& after);

// Sets each changed cell of `grids` (indexed by CellChange::table) to its text after the edit
// (forward) or before it (back).
void ApplyEdit(std::vector<TextGrid*> grids, const Edit& edit, bool forward);

// Undo and redo steps of one showing. Recording a new edit drops every step that was undone;
// the oldest steps go once kMaxSteps are kept.
class EditHistory {
  public:
    static constexpr std::size_t kMaxSteps = 200;

    // Keeps a non-empty edit as the newest step.
    void Record(Edit edit);
    void Clear();
    bool CanUndo() const { return !done_.empty(); }
    bool CanRedo() const { return !undone_.empty(); }
    // The newest step, moved to the redo side; empty when there is none.
    Edit Undo();
    // The newest undone step, moved back; empty when there is none.
    Edit Redo();

  private:
    std::vector<Edit> done_, undone_;
};

}  // namespace tessel::editors
