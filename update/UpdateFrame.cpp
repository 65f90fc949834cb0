/*
 * Builds the fixed shell of a dialog and the widgets that go in it. BuildUpdateFrame comes first,
 * since its bottom panel is the parent AddPanelButton needs; labels and option boxes get no
 * position until ShowAt or the caller places them. Qt parents own the widgets created here, so the
 * returned pointers are only for access.
 */
#include "update/UpdateFrame.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace tessel {
namespace {

constexpr int kButtonPanelHeight = 38;
// 5 + 28 = 33 of the panel's 38 pixels, leaving 5 below the button as above it.
constexpr int kButtonTop = 5;
constexpr int kButtonHeight = 28;

QFrame* AddPanel(QWidget* parent, const char* name, int top, int height) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setGeometry(0, top, kUpdateClientWidth, height);
    panel->setAutoFillBackground(true);
    return panel;
}

}  // namespace

QLabel* AddLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QCheckBox* AddOptionBox(QWidget* parent, const char* name) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    box->resize(290, 20);
    box->setChecked(true);
    return box;
}

QPushButton* AddPanelButton(QFrame* panel, const char* name, int left, int width) {
    auto* button = new QPushButton(panel);
    button->setObjectName(name);
    button->setGeometry(left, kButtonTop, width, kButtonHeight);
    // In a QDialog, Enter could otherwise press this button.
    button->setAutoDefault(false);
    return button;
}

UpdateFrame BuildUpdateFrame(QDialog* dialog, const QString& softwareCode) {
    // Qt hides a visible window when its flags change, so call this before showing the dialog.
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFixedSize(kUpdateClientWidth, kUpdateClientHeight);

    UpdateFrame f;
    f.title = platform::AddTitlePanel(dialog, softwareCode, kUpdateClientWidth);
    // The top is 233 - 38 = 195, so the panel ends at the client area's bottom edge.
    f.P_Button =
        AddPanel(dialog, "P_Button", kUpdateClientHeight - kButtonPanelHeight, kButtonPanelHeight);
    return f;
}

void ShowAt(QWidget* widget, int left, int top) {
    widget->move(left, top);
    widget->show();
}

}  // namespace tessel
