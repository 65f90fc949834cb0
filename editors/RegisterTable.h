// One register table of Set Access, moved through from the keyboard as a spreadsheet.
#pragma once
#include "widgets/FixedColumnTable.h"

namespace tessel {

// The row numbers in a fixed first column and columns of free text after it. Keys: Tab and
// Shift+Tab go from cell to cell, row by row, and leave the table after its last cell or before
// its first; Ctrl+Tab and Ctrl+Shift+Tab leave it at once. Return moves down one row, or to the
// next cell as Tab does when the setting asks for that. Neither opens a cell's editor, also
// when they end an edit: typing or F2 does, so the table's own keys (copy, paste, Delete, undo)
// apply between edits. Typing never searches for a row.
class RegisterTable : public widgets::FixedColumnTable {
    Q_OBJECT
  public:
    RegisterTable(int rows, int columns, QWidget* parent = nullptr);

    // Return moves to the next cell on the right (true) or down one row (false).
    void SetReturnMovesRight(bool right) { returnMovesRight_ = right; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyboardSearch(const QString&) override {}

  private:
    // Tab and Shift+Tab: the next or previous cell, or out of the table from its ends.
    void MoveToNextCell(bool forward);
    void MoveOnReturn();
    void LeaveTable(bool forward);

    bool returnMovesRight_ = false;
};

}  // namespace tessel
