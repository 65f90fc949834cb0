// The two pages both update dialogs share: the page-1 buttons and the options page.
#pragma once

#include "device_update/UpdateParts.h"
#include "widgets/TitlePanel.h"

class QCheckBox;
class QDialog;
class QFrame;
class QLabel;
class QPushButton;
class QString;
class QWidget;

namespace tessel {

// What the two update dialogs share: a fixed 350 x 233 client area, the title panel, and the
// bottom panel P_Button that holds the buttons; Cancel and Next are the buttons of page 1.
struct UpdateFrame {
    widgets::TitlePanel title;
    QFrame* P_Button = nullptr;
    QPushButton* Btn_Cancel = nullptr;  // closes the dialog
    QPushButton* Btn_Next = nullptr;    // the dialog connects its own check of page 1
};

// Page 2 of both update dialogs: the parts of the update to run, the button that starts it and
// the one back to page 1.
struct UpdateOptionsPage {
    QLabel* L_Options = nullptr;
    QCheckBox* CB_Firmware = nullptr;
    QCheckBox* CB_Read_Firm = nullptr;
    QCheckBox* CB_Conf = nullptr;
    QCheckBox* CB_Read_Conf = nullptr;
    QPushButton* Btn_Update = nullptr;  // the dialog connects the start of its updater
    QPushButton* Btn_Back = nullptr;    // the dialog connects its own page 1

    UpdateOptions Options() const;
};

// Client size of both update dialogs.
constexpr int kUpdateClientWidth = 350;
constexpr int kUpdateClientHeight = 233;

// Fixes the dialog's size and window buttons (close box only) and builds the two panels.
UpdateFrame BuildUpdateFrame(QDialog* dialog, const QString& softwareCode);
// Adds Cancel and Next to the bottom panel; the dialog connects both. Built after the dialog's
// own page-1 controls, so that Tab reaches them last.
void AddPage1Buttons(UpdateFrame& frame);
// Builds page 2, hidden until SwitchToPage2; every option is ticked until the user changes it.
UpdateOptionsPage BuildOptionsPage(QDialog* dialog, const UpdateFrame& frame);

// The buttons of page 1 show, Next the default, and page 2 hides; the dialog places its own
// page-1 controls.
void SwitchToPage1(const UpdateFrame& frame, const UpdateOptionsPage& page);
// Page 2 takes the place of the page-1 buttons, Execute the default; the dialog hides its own
// page-1 controls.
void SwitchToPage2(const UpdateFrame& frame, const UpdateOptionsPage& page);

// Makes the client area `height` high (never less than kUpdateClientHeight), the bottom panel at
// its foot: room for what a page shows below its own controls.
void SetClientHeight(QDialog* dialog, const UpdateFrame& frame, int height);

// A plain-text label child of `parent`, named `name`.
QLabel* AddLabel(QWidget* parent, const char* name);

// Moves `widget` to (left, top) and shows it; page switches place their controls this way.
void ShowAt(QWidget* widget, int left, int top);

}  // namespace tessel
