// Spreadsheet keys on the two register tables of Set Access: copy, cut, paste, Delete, undo and
// redo, with the plain copy of both tables that the byte map reads.
#include "editors/RegisterTableEditing.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "editors/TableRows.h"
#include "localisation/FillText.h"
#include "platform/ActionGuard.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"

namespace tessel {
namespace {

using platform::Q;
using platform::S;

// eventFilter tests entries 0 and 1 by index while the constructor loops over the array, so a key
// added here also needs its test in eventFilter.
const QKeySequence kRedoKeys[] = {QKeySequence(Qt::CTRL | Qt::Key_Y),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};

// Compares the key together with all its modifiers, so Ctrl+Shift+Z is not taken for Ctrl+Z.
bool Is(const QKeyEvent& key, const QKeySequence& sequence) {
    return QKeySequence(key.keyCombination()) == sequence;
}

// The editor of a cell: free text without a length limit (the default line editor would cut a
// long mnemonic at 32767 characters as soon as the cell is opened). Ctrl+V there takes one copied
// cell as text; a copied block goes to the table through `pasteBlock`.
class CellDelegate : public QStyledItemDelegate {
  public:
    // The table becomes the delegate's parent and deletes it; setItemDelegate alone takes no
    // ownership.
    CellDelegate(QTableWidget& table, std::function<void()> pasteBlock)
        : QStyledItemDelegate(&table), pasteBlock_(std::move(pasteBlock)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The base class picks the editor widget by the type of the cell's value. Text gives a
        // line edit; another widget, or none, passes through unchanged.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setMaxLength(std::numeric_limits<int>::max());
        }
        return editor;
    }

  protected:
    // The view installs its delegate as event filter on the editors it opens, so Ctrl+V is seen
    // here before the line edit acts on it. Returning true keeps the line edit from pasting as
    // well.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* line = qobject_cast<QLineEdit*>(object);
        if (line && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
            const QString text = QGuiApplication::clipboard()->text();
            const project::TextGrid cells = editors::CellsFromText(S(text));
            // A block is more than one row, or one row with more than one cell: two cells side by
            // side count just as two cells below each other do.
            if (cells.size() > 1 || (cells.size() == 1 && cells.front().size() > 1)) {
                // The cell is pasted over with the rest of the block: what was typed goes.
                emit closeEditor(line, QAbstractItemDelegate::RevertModelCache);
                // The editor has to be closed first. The revert hint is none of those on which
                // RegisterTable::closeEditor moves on, so the current cell is still the one that
                // was open and the block starts there.
                pasteBlock_();
                return true;
            }
            // One copied cell comes with its line end and quotes: its text alone goes in.
            if (cells.size() == 1 && Q(cells.front().front()) != text) {
                // Goes in at the cursor and replaces selected text, as the line edit's own paste
                // would. Text that needs no unpacking falls through to that paste.
                line->insert(Q(cells.front().front()));
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

  private:
    std::function<void()> pasteBlock_;
};

}  // namespace

// The order of the tables is fixed here: index 0 is read and 1 is write, in grids_, loaded_ and
// the table number of each recorded change. The window is the parent and deletes this object;
// tables, prompts and texts are held by address or reference and must outlive it.
RegisterTableEditing::RegisterTableEditing(QTableWidget& read, QTableWidget& write, QWidget& window,
                                           platform::Prompts& prompts, const UiTextTable& texts)
    : QObject(&window), tables_{&read, &write}, window_(window), prompts_(prompts), texts_(texts) {
    for (QTableWidget* table : tables_) {
        // The grids take their size from the tables as they are now, so rows and columns must be
        // set up before this object is made. OnItemChanged ignores cells outside the grid.
        grids_[IndexOf(*table)] = GridFromTable(*table);
        loaded_[IndexOf(*table)] = grids_[IndexOf(*table)];
        table->setItemDelegate(new CellDelegate(*table, [this, table] {
            // This paste comes from the cell editor and does not pass through eventFilter, so it
            // needs its own guard.
            platform::RunGuarded(prompts_, &window_, [this, table] { Paste(*table); });
        }));
        table->installEventFilter(this);
        // The signal comes for texts set by code as well as for typed ones; writing_ tells the two
        // apart.
        connect(table, &QTableWidget::itemChanged, this, &RegisterTableEditing::OnItemChanged);
    }
    // In the window, so that they work wherever the focus is; an open cell editor takes these
    // keys for its own text first.
    auto* undo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), &window);
    platform::ConnectGuarded(undo, &QShortcut::activated, &window, prompts, [this] { Undo(); });
    for (const QKeySequence& keys : kRedoKeys) {
        auto* redo = new QShortcut(keys, &window);
        platform::ConnectGuarded(redo, &QShortcut::activated, &window, prompts, [this] { Redo(); });
    }
}

// Compares addresses: whatever is not the read table counts as the write table, so pass one of the
// two given to the constructor.
int RegisterTableEditing::IndexOf(const QTableWidget& table) const {
    return &table == tables_[0] ? 0 : 1;
}

void RegisterTableEditing::Load(const project::TextGrid& read, const project::TextGrid& write) {
    // Without the flag, each cell set below would come back through OnItemChanged and be recorded
    // as typed.
    writing_ = true;
    GridToTable(read, *tables_[0]);
    GridToTable(write, *tables_[1]);
    writing_ = false;
    // Read back from the tables instead of copied from the arguments, because GridToTable leaves
    // cells alone that the given grid does not cover. The grids must match what the tables show.
    for (QTableWidget* table : tables_) grids_[IndexOf(*table)] = GridFromTable(*table);
    loaded_[0] = grids_[0];
    loaded_[1] = grids_[1];
    // Older steps hold texts from before the loading and would no longer fit the grids.
    history_.Clear();
    emit Changed();
}

// Records a change that has already been made. The caller updates grids_ first, since a receiver
// of Changed may call Read() or Write() at once. An empty edit leaves no undo step and sends no
// signal.
void RegisterTableEditing::Keep(editors::Edit edit) {
    if (edit.empty()) return;
    history_.Record(std::move(edit));
    emit Changed();
}

void RegisterTableEditing::Change(
    const std::function<void(project::TextGrid& read, project::TextGrid& write)>& change) {
    // The change runs on copies, so if it throws, the grids, the tables and the history are as
    // before.
    project::TextGrid after[2] = {grids_[0], grids_[1]};
    change(after[0], after[1]);
    editors::Edit edit;
    // The differences must be taken before the old grids are overwritten below.
    for (int t = 0; t < 2; ++t) editors::AddChanges(edit, t, grids_[t], after[t]);
    grids_[0] = std::move(after[0]);
    grids_[1] = std::move(after[1]);
    // Show reads the edit that Keep then moves away, so it comes first.
    Show(edit, true);
    Keep(std::move(edit));
}

// The reverse of Change: here the tables change first and the grids follow. Both tables are read
// again in full and compared with the grids, so the action need not report what it touched.
void RegisterTableEditing::Track(const std::function<void()>& action) {
    writing_ = true;
    action();
    writing_ = false;
    editors::Edit edit;
    for (int t = 0; t < 2; ++t) {
        project::TextGrid now = GridFromTable(*tables_[t]);
        editors::AddChanges(edit, t, grids_[t], now);
        grids_[t] = std::move(now);
    }
    Keep(std::move(edit));
}

// Takes over a cell typed by the user. Column 0 holds the row numbers and has no place in the
// grid.
void RegisterTableEditing::OnItemChanged(QTableWidgetItem* item) {
    if (writing_ || item->column() < 1) return;
    const int t = IndexOf(*item->tableWidget());
    const std::size_t row = static_cast<std::size_t>(item->row());
    const std::size_t column = static_cast<std::size_t>(item->column() - 1);
    if (row >= grids_[t].size() || column >= grids_[t][row].size()) return;
    std::string text = S(item->text());
    std::string& kept = grids_[t][row][column];
    if (text == kept) return;  // another property of the item changed
    // Grid indexes start at 0, while a recorded change counts rows from 1 and uses the table's own
    // column. Table row 4, column 3 is grids_[t][4][2] and is recorded as row 5, column 3. The old
    // text is copied into the edit before the next line replaces it.
    editors::Edit edit = {{t, item->row() + 1, item->column(), kept, text}};
    kept = std::move(text);
    Keep(std::move(edit));
}

// Writes one side of the edit into the tables: the new texts going forward, the old ones going
// back. It does not touch grids_, which the callers have already updated.
void RegisterTableEditing::Show(const editors::Edit& edit, bool forward) {
    // SelectChangedCells takes the first change of the edit, so an empty one must stop here.
    if (edit.empty()) return;
    writing_ = true;
    for (const editors::CellChange& change : edit) {
        QTableWidget& table = *tables_[change.table];
        const QString text = Q(forward ? change.after : change.before);
        if (QTableWidgetItem* item = table.item(change.row - 1, change.column)) {
            item->setText(text);
        } else {
            // A cell that was never filled may have no item yet.
            table.setItem(change.row - 1, change.column, new QTableWidgetItem(text));
        }
    }
    writing_ = false;
    SelectChangedCells(edit);
}

void RegisterTableEditing::SelectChangedCells(const editors::Edit& edit) {
    const int t = edit.front().table;
    editors::CellBlock block{edit.front().row, edit.front().column, edit.front().row,
                             edit.front().column};
    for (const editors::CellChange& change : edit) {
        if (change.table != t) continue;
        block.top = std::min(block.top, change.row);
        block.left = std::min(block.left, change.column);
        block.bottom = std::max(block.bottom, change.row);
        block.right = std::max(block.right, change.column);
    }
    // The value cells of a row are not shown as columns: their row's last shown cell stands in.
    block.left = std::min(block.left, project::kAccessColumns);
    block.right = std::min(block.right, project::kAccessColumns);
    QTableWidget& table = *tables_[t];
    table.setCurrentCell(block.top - 1, block.left, QItemSelectionModel::ClearAndSelect);
    table.setRangeSelected({block.top - 1, block.left, block.bottom - 1, block.right}, true);
}

// Takes the step back in the grids first, then in the tables. Keep is not used, as it would record
// the undoing as a new step. With an empty edit nothing is shown and no signal is sent.
void RegisterTableEditing::Undo() {
    const editors::Edit edit = history_.Undo();
    editors::ApplyEdit({&grids_[0], &grids_[1]}, edit, false);
    Show(edit, false);
    if (!edit.empty()) emit Changed();
}

// The same path as Undo with the direction turned, so the texts after the change are put in.
void RegisterTableEditing::Redo() {
    const editors::Edit edit = history_.Redo();
    editors::ApplyEdit({&grids_[0], &grids_[1]}, edit, true);
    Show(edit, true);
    if (!edit.empty()) emit Changed();
}

editors::CellBlock RegisterTableEditing::RowsSelection(const QTableWidget& table) const {
    const editors::CellBlock block = Selection(table);
    return editors::WithValueCells(block);
}

// Gives the block in the counting of CellBlock, rows from 1 and columns as in the table. Without a
// selection it is the current cell; of several separate ranges the first one counts.
editors::CellBlock RegisterTableEditing::Selection(const QTableWidget& table) const {
    const QList<QTableWidgetSelectionRange> ranges = table.selectedRanges();
    if (ranges.isEmpty()) {
        const int column = std::max(table.currentColumn(), 1);
        return {table.currentRow() + 1, column, table.currentRow() + 1, column};
    }
    const QTableWidgetSelectionRange& range = ranges.front();
    // Only the fixed row numbers selected: the whole rows.
    if (range.rightColumn() < 1) {
        return {range.topRow() + 1, 1, range.bottomRow() + 1, project::kAccessColumns};
    }
    // A range that begins in the row numbers is cut to start at column 1: table rows 2 to 3 with
    // columns 0 to 2 give top 3, left 1, bottom 4, right 2.
    return {range.topRow() + 1, std::max(range.leftColumn(), 1), range.bottomRow() + 1,
            range.rightColumn()};
}

void RegisterTableEditing::Copy(const QTableWidget& table) const {
    const project::TextGrid& grid = grids_[IndexOf(table)];
    const std::string text = editors::CopyCells(grid, editors::CopiedBlock(grid, Selection(table)));
    QGuiApplication::clipboard()->setText(Q(text));
}

void RegisterTableEditing::Cut(QTableWidget& table) {
    // Copied first, because Clear empties the same cells. Undo brings the cells back but leaves
    // the clipboard as it is.
    Copy(table);
    Clear(table);
}

void RegisterTableEditing::Clear(QTableWidget& table) {
    const int t = IndexOf(table);
    const editors::CellBlock block = RowsSelection(table);
    Change([&](project::TextGrid& read, project::TextGrid& write) {
        editors::ClearCells(t == 0 ? read : write, block);
    });
}

std::string RegisterTableEditing::PasteRefusal(editors::PasteOutcome outcome,
                                               const project::TextGrid& cells) const {
    switch (outcome) {
        case editors::PasteOutcome::PastLastRow:
            return texts_[Text::PastePastLastRow];
        case editors::PasteOutcome::PastLastColumn:
            return texts_[Text::PastePastLastColumn];
        case editors::PasteOutcome::ControlCharacter:
            // The message gets the number of the offending row, which is looked up in the copied
            // cells.
            return FillText(texts_[Text::PasteControlCharacter],
                            {std::to_string(editors::FirstRowXmlCannotHold(cells))});
        case editors::PasteOutcome::Done:
            break;
    }
    return {};
}

void RegisterTableEditing::Paste(QTableWidget& table) {
    const int t = IndexOf(table);
    const editors::CellBlock target = Selection(table);
    const project::TextGrid cells = editors::CellsFromText(S(QGuiApplication::clipboard()->text()));
    project::TextGrid grid = grids_[t];
    const editors::PasteOutcome outcome =
        editors::PasteCells(grid, target, cells, project::kAccessColumns);
    if (outcome != editors::PasteOutcome::Done) {
        prompts_.Error(&window_, Q(PasteRefusal(outcome, cells)));
        return;
    }
    Change([&](project::TextGrid& read, project::TextGrid& write) {
        (t == 0 ? read : write) = std::move(grid);
    });
    // The pasted block stays selected, as in a spreadsheet.
    if (cells.size() > 1 || (!cells.empty() && cells.front().size() > 1)) {
        const int rows = static_cast<int>(cells.size());
        const int columns = static_cast<int>(cells.front().size());
        table.setCurrentCell(target.top - 1, target.left, QItemSelectionModel::ClearAndSelect);
        const int right = std::min(target.left - 1 + columns, project::kAccessColumns);
        table.setRangeSelected({target.top - 1, target.left, target.top - 2 + rows, right}, true);
    }
}

// Picks the action for the key and runs it in one guarded place. Returning true keeps the key from
// the table's own keyPressEvent, also when the action failed; other keys go on to the table.
bool RegisterTableEditing::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* table = qobject_cast<QTableWidget*>(watched);
    if (!table) return false;  // an open cell editor gets its keys itself
    const auto& key = static_cast<const QKeyEvent&>(*event);
    std::function<void()> action;
    if (key.matches(QKeySequence::Copy)) {
        action = [this, table] { Copy(*table); };
    } else if (key.matches(QKeySequence::Cut)) {
        action = [this, table] { Cut(*table); };
    } else if (key.matches(QKeySequence::Paste)) {
        // Delete counts without modifiers alone. Cut is tested before it because some platforms,
        // Windows among them, also have Shift+Delete as a standard key for cutting.
        action = [this, table] { Paste(*table); };
    } else if (key.key() == Qt::Key_Delete && key.modifiers() == Qt::NoModifier) {
        action = [this, table] { Clear(*table); };
    } else if (Is(key, QKeySequence(Qt::CTRL | Qt::Key_Z))) {
        action = [this] { Undo(); };
    } else if (Is(key, kRedoKeys[0]) || Is(key, kRedoKeys[1])) {
        action = [this] { Redo(); };
    } else {
        return false;
    }
    platform::RunGuarded(prompts_, &window_, action);
    return true;
}

}  // namespace tessel
