#pragma once

#include "platform/TitlePanel.h"

class QCheckBox;
class QDialog;
class QFrame;
class QLabel;
class QPushButton;
class QString;
class QWidget;

namespace tessel {

// What the two update dialogs share: a fixed 350 x 233 client area, the title panel, and the
// bottom panel P_Button that holds the buttons.
struct UpdateFrame {
    platform::TitlePanel title;
    QFrame* P_Button = nullptr;
};

// Client size of both update dialogs.
constexpr int kUpdateClientWidth = 350;
constexpr int kUpdateClientHeight = 233;

// Fixes the dialog's size and window buttons (close box only) and builds the two panels.
UpdateFrame BuildUpdateFrame(QDialog* dialog, const QString& softwareCode);

// A plain-text label child of `parent`, named `name`.
QLabel* AddLabel(QWidget* parent, const char* name);
// An option check box, ticked: every update part is chosen until the user changes it.
QCheckBox* AddOptionBox(QWidget* parent, const char* name);
// A button in the bottom panel at `left`, with the panel's button height.
QPushButton* AddPanelButton(QFrame* panel, const char* name, int left, int width);

// Moves `widget` to (left, top) and shows it; page switches place their controls this way.
void ShowAt(QWidget* widget, int left, int top);

}  // namespace tessel
