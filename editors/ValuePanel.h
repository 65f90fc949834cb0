// The value description of the current row of Set Access, in a panel under the tables.
#pragma once
#include <QWidget>

#include "project/ValueDescription.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace tessel {

struct UiTextTable;

// Type, scale, offset, unit and note of one row, as typed (numbers in the window's format). The
// type is chosen from the list or typed; every field is free text, checked only by OK. A field's
// edit is handed on when it ends (Return, Tab, a click elsewhere) and changed something.
class ValuePanel : public QWidget {
    Q_OBJECT
  public:
    explicit ValuePanel(const UiTextTable& texts, QWidget* parent = nullptr);

    void ApplyTexts();
    // Shows a row's cells; `editable` is false where there is no row to describe (the Byte Map).
    void Show(const project::DescriptionCells& cells, bool editable);
    // The cells as the fields hold them.
    project::DescriptionCells Cells() const;
    // Puts the focus on the field a refusal is about.
    void FocusOn(project::DescriptionFault fault);

    QLabel* L_Type = nullptr;
    QLabel* L_Scale = nullptr;
    QLabel* L_Offset = nullptr;
    QLabel* L_Unit = nullptr;
    QLabel* L_Note = nullptr;
    QComboBox* CB_Type = nullptr;
    QLineEdit* E_Scale = nullptr;
    QLineEdit* E_Offset = nullptr;
    QLineEdit* E_Unit = nullptr;
    QLineEdit* E_Note = nullptr;

  signals:
    // A field's edit ended with cells other than those shown.
    void Edited(const project::DescriptionCells& cells);

  private:
    void EndEdit();

    const UiTextTable& texts_;
    project::DescriptionCells shown_;
    bool showing_ = false;  // the fields are being set from a row, not typed into
};

}  // namespace tessel
