// The value description of the current row of Set Access, in a panel under the tables.
#include "editors/ValuePanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "localisation/UiTexts.h"
#include "platform/QtText.h"

namespace tessel {
namespace {

using platform::Q;
using platform::S;

// Plain text keeps markup in a language's text from being rendered, and it is also what lets an &
// in the text act as a shortcut that moves the focus to `buddy`.
QLabel* Label(QWidget* parent, const char* name, QWidget* buddy) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(buddy);
    return label;
}

// A width of 0 leaves the field free to grow with the layout.
QLineEdit* Field(QWidget* parent, const char* name, int width) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    if (width > 0) field->setFixedWidth(width);
    return field;
}

}  // namespace

ValuePanel::ValuePanel(const UiTextTable& texts, QWidget* parent) : QWidget(parent), texts_(texts) {
    setObjectName(QStringLiteral("P_Value"));
    CB_Type = new QComboBox(this);
    CB_Type->setObjectName(QStringLiteral("CB_Type"));
    CB_Type->setEditable(true);
    // Without this, Return on a typed type would add it to the list of choices.
    CB_Type->setInsertPolicy(QComboBox::NoInsert);
    CB_Type->setMaxVisibleItems(16);
    CB_Type->addItem(QString());  // the default, u16
    for (const std::string& type : project::ValueTypeChoices()) CB_Type->addItem(Q(type));
    CB_Type->setFixedWidth(90);
    E_Scale = Field(this, "E_Scale", 55);
    E_Offset = Field(this, "E_Offset", 55);
    E_Unit = Field(this, "E_Unit", 55);
    E_Note = Field(this, "E_Note", 0);
    L_Type = Label(this, "L_Type", CB_Type);
    L_Scale = Label(this, "L_Scale", E_Scale);
    L_Offset = Label(this, "L_Offset", E_Offset);
    L_Unit = Label(this, "L_Unit", E_Unit);
    L_Note = Label(this, "L_Note", E_Note);
    // Picking from the list does not end an edit in the line edit, so the choice is handed on
    // here. The signal comes only from the user, not from setEditText().
    connect(CB_Type, &QComboBox::activated, this, [this] { EndEdit(); });
    for (QLineEdit* field : {CB_Type->lineEdit(), E_Scale, E_Offset, E_Unit, E_Note})
        connect(field, &QLineEdit::editingFinished, this, &ValuePanel::EndEdit);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 0);
    layout->setSpacing(4);
    const std::pair<QLabel*, QWidget*> pairs[] = {
        {L_Type, CB_Type}, {L_Scale, E_Scale}, {L_Offset, E_Offset}, {L_Unit, E_Unit}};
    for (const auto& [label, field] : pairs) {
        layout->addWidget(label);
        layout->addWidget(field);
        layout->addSpacing(6);
    }
    layout->addWidget(L_Note);
    layout->addWidget(E_Note, 1);
    // Comes last because it uses the labels and the type box created above.
    ApplyTexts();
}

void ValuePanel::ApplyTexts() {
    L_Type->setText(Q(texts_[Text::ColumnType]));
    L_Scale->setText(Q(texts_[Text::ColumnScale]));
    L_Offset->setText(Q(texts_[Text::ColumnOffset]));
    L_Unit->setText(Q(texts_[Text::ColumnUnit]));
    L_Note->setText(Q(texts_[Text::ColumnNote]));
    // The empty choice is the default: say which.
    CB_Type->lineEdit()->setPlaceholderText(QStringLiteral("u16"));
}

// Replaces whatever the fields hold: text typed but not yet ended is lost without an Edited
// signal.
void ValuePanel::Show(const project::DescriptionCells& cells, bool editable) {
    // Disabling a field that has the focus can end its edit; while this flag is set, EndEdit()
    // ignores such signals.
    showing_ = true;
    shown_ = cells;
    CB_Type->setEditText(Q(cells.type));
    E_Scale->setText(Q(cells.scale));
    E_Offset->setText(Q(cells.offset));
    E_Unit->setText(Q(cells.unit));
    E_Note->setText(Q(cells.note));
    setEnabled(editable);
    showing_ = false;
}

// For the editable type box currentText() is the text in its edit line, so a type missing from the
// list is returned as typed.
project::DescriptionCells ValuePanel::Cells() const {
    return {S(CB_Type->currentText()), S(E_Scale->text()), S(E_Offset->text()), S(E_Unit->text()),
            S(E_Note->text())};
}

void ValuePanel::FocusOn(project::DescriptionFault fault) {
    using project::DescriptionFault;
    // Any fault not matched below puts the focus on the type.
    QWidget* field = CB_Type;
    if (fault == DescriptionFault::ScaleNotNumber || fault == DescriptionFault::ScaleZero ||
        fault == DescriptionFault::ScaledRawBits)
        field = E_Scale;
    if (fault == DescriptionFault::OffsetNotNumber) field = E_Offset;
    if (fault == DescriptionFault::ControlCharacter) field = E_Unit;
    field->setFocus(Qt::OtherFocusReason);
}

// Every field's signal ends here, and all five cells are compared as one set. Scale changed from 1
// to 0.1 and ended with Return emits Edited once; when leaving the field signals again, the cells
// equal shown_ and nothing is sent.
void ValuePanel::EndEdit() {
    if (showing_) return;
    const project::DescriptionCells cells = Cells();
    if (cells == shown_) return;
    // Stored before the signal, so that a slot calling Show() leaves its own cells in shown_
    // rather than having them overwritten on return.
    shown_ = cells;
    emit Edited(cells);
}

}  // namespace tessel
