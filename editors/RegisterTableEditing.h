// Spreadsheet keys on the two register tables of Set Access: copy, cut, paste, Delete, undo and
// redo, with the plain copy of both tables that the byte map reads.
#pragma once
#include <functional>

#include <QObject>

#include "editors/GridEditing.h"
#include "localisation/UiTexts.h"

class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace tessel {
namespace platform {
class Prompts;
}

// Keeps the texts of both register tables as plain grids and every change to them as an undo
// step: a typed cell, a paste, a cut, Delete, an import, Delete Row and Insert Row. The grids
// hold each row's value description after its four columns (hidden columns of the tables): a
// copy or Delete of whole rows takes them along, and a block pasted at the register column that
// is wider than the four columns fills them. Keys on a
// table (its cell editor closed): Ctrl+C, Ctrl+X, Ctrl+V and Delete on the selected cells;
// Ctrl+Z, and Ctrl+Y or Ctrl+Shift+Z, anywhere in the window. Ctrl+V in an open cell editor
// pastes a copied block (tabs or line breaks) into the table, not into the cell. A paste that does
// not fit is refused with a message and changes nothing. Undo and redo select the cells they
// changed. Every key action runs inside the error report.
class RegisterTableEditing : public QObject {
    Q_OBJECT
  public:
    RegisterTableEditing(QTableWidget& read, QTableWidget& write, QWidget& window,
                         platform::Prompts& prompts, const UiTextTable& texts);

    // The start of a showing: both tables get these texts (columns 1 to 4 of every row) and
    // there is nothing to undo.
    void Load(const project::TextGrid& read, const project::TextGrid& write);
    // One undoable step that changes the texts of either table; the tables follow.
    void Change(
        const std::function<void(project::TextGrid& read, project::TextGrid& write)>& change);
    // Runs an action that changes the tables' items itself (the row helpers) and keeps what it
    // changed as one undoable step.
    void Track(const std::function<void()>& action);

    void Undo();
    void Redo();
    void Copy(const QTableWidget& table) const;
    void Cut(QTableWidget& table);
    void Paste(QTableWidget& table);
    void Clear(QTableWidget& table);

    // What the tables hold, columns 1 to 4 of rows 1 to 244.
    const project::TextGrid& Read() const { return grids_[0]; }
    const project::TextGrid& Write() const { return grids_[1]; }
    // The tables hold something else than Load gave them (an edit undone again does not count).
    bool Edited() const { return grids_[0] != loaded_[0] || grids_[1] != loaded_[1]; }

  signals:
    // After every change of the texts of either table, the loading of a showing included.
    void Changed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void OnItemChanged(QTableWidgetItem* item);
    // The message of a paste that changed nothing.
    std::string PasteRefusal(editors::PasteOutcome outcome, const project::TextGrid& cells) const;
    // Sets the changed cells in the tables and puts the current cell on the first of them.
    void Show(const editors::Edit& edit, bool forward);
    // The block of cells the edit changed in the table of its first change becomes the selection.
    void SelectChangedCells(const editors::Edit& edit);
    void Keep(editors::Edit edit);
    int IndexOf(const QTableWidget& table) const;
    editors::CellBlock Selection(const QTableWidget& table) const;
    // The selection with the value cells of its rows where it covers whole rows.
    editors::CellBlock RowsSelection(const QTableWidget& table) const;

    QTableWidget* tables_[2];
    QWidget& window_;
    platform::Prompts& prompts_;
    const UiTextTable& texts_;
    project::TextGrid grids_[2];
    project::TextGrid loaded_[2];
    editors::EditHistory history_;
    bool writing_ = false;  // the tables are being set from here, not typed into
};

}  // namespace tessel
