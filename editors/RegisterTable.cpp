// One register table of Set Access, moved through from the keyboard as a spreadsheet.
#include "editors/RegisterTable.h"

#include <QKeyEvent>

namespace tessel {

RegisterTable::RegisterTable(int rows, int columns, QWidget* parent)
    : widgets::FixedColumnTable(rows, columns, parent) {}

void RegisterTable::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            const bool forward = event->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier);
            if (ctrl)
                LeaveTable(forward);
            else
                MoveToNextCell(forward);
            return;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (modifiers != Qt::NoModifier) break;  // Ctrl+Return is the dialog's
            // An open editor sends its Return on to here before it commits; the move follows the
            // commit (closeEditor).
            if (state() != EditingState) MoveOnReturn();
            return;
        default:
            break;
    }
    widgets::FixedColumnTable::keyPressEvent(event);
}

// Tab and Shift+Tab arrive here, not as key presses.
bool RegisterTable::focusNextPrevChild(bool next) {
    if (!hasFocus()) return widgets::FixedColumnTable::focusNextPrevChild(next);
    MoveToNextCell(next);
    return true;
}

void RegisterTable::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    using Delegate = QAbstractItemDelegate;
    // The base class would open the editor of the cell it moves to.
    const bool tabbed = hint == Delegate::EditNextItem || hint == Delegate::EditPreviousItem;
    widgets::FixedColumnTable::closeEditor(editor, tabbed ? Delegate::NoHint : hint);
    if (tabbed)
        MoveToNextCell(hint == Delegate::EditNextItem);
    else if (hint == Delegate::SubmitModelCache)  // Return in the editor
        MoveOnReturn();
}

void RegisterTable::MoveToNextCell(bool forward) {
    // Hidden columns (a row's value cells) are never current.
    int last = columnCount() - 1;
    while (last > 1 && isColumnHidden(last)) --last;
    int row = std::max(currentRow(), 0);
    int column = std::max(currentColumn(), 1) + (forward ? 1 : -1);
    if (column > last) {
        column = 1;
        ++row;
    } else if (column < 1) {
        column = last;
        --row;
    }
    if (row < 0 || row >= rowCount()) return LeaveTable(forward);
    setCurrentCell(row, column);
}

void RegisterTable::MoveOnReturn() {
    if (returnMovesRight_) return MoveToNextCell(true);
    const int row = currentRow() + 1;
    if (row < rowCount()) setCurrentCell(row, std::max(currentColumn(), 1));
}

void RegisterTable::LeaveTable(bool forward) {
    // Past the table's own handling of Tab, to the window's focus chain.
    QWidget::focusNextPrevChild(forward);
}

}  // namespace tessel
