// The two pages both update dialogs share: the page-1 buttons and the options page.
#include "device_update/UpdateFrame.h"

#include <algorithm>
#include <initializer_list>

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace tessel {
namespace {

constexpr int kButtonPanelHeight = 38;
constexpr int kButtonTop = 5;
constexpr int kButtonHeight = 28;
constexpr int kPageLeft = 16;
constexpr int kPageTop = 75;
constexpr int kSideButtonWidth = 100;  // Cancel and Next, Back
constexpr int kNextLeft = 234;
constexpr int kButtonGap = 10;

QFrame* AddPanel(QWidget* parent, const char* name, int top, int height) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setGeometry(0, top, kUpdateClientWidth, height);
    panel->setAutoFillBackground(true);
    return panel;
}

// An option check box, ticked: every update part is chosen until the user changes it.
QCheckBox* AddOptionBox(QWidget* parent, const char* name) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    box->resize(290, 20);
    box->setChecked(true);
    return box;
}

// A button in the bottom panel at `left`, with the panel's button height. Return presses it when
// it has the focus; the page's own button when a field has it.
QPushButton* AddPanelButton(QFrame* panel, const char* name, int left, int width) {
    auto* button = new QPushButton(panel);
    button->setObjectName(name);
    button->setGeometry(left, kButtonTop, width, kButtonHeight);
    return button;
}

}  // namespace

QLabel* AddLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

UpdateFrame BuildUpdateFrame(QDialog* dialog, const QString& softwareCode) {
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFixedSize(kUpdateClientWidth, kUpdateClientHeight);

    UpdateFrame f;
    f.title = widgets::AddTitlePanel(dialog, softwareCode, kUpdateClientWidth);
    f.P_Button =
        AddPanel(dialog, "P_Button", kUpdateClientHeight - kButtonPanelHeight, kButtonPanelHeight);
    return f;
}

void SetClientHeight(QDialog* dialog, const UpdateFrame& frame, int height) {
    height = std::max(height, kUpdateClientHeight);
    dialog->setFixedSize(kUpdateClientWidth, height);
    frame.P_Button->move(0, height - kButtonPanelHeight);
}

void AddPage1Buttons(UpdateFrame& frame) {
    frame.Btn_Cancel = AddPanelButton(frame.P_Button, "Btn_Cancel", kPageLeft, kSideButtonWidth);
    frame.Btn_Next = AddPanelButton(frame.P_Button, "Btn_Next", kNextLeft, kSideButtonWidth);
}

UpdateOptionsPage BuildOptionsPage(QDialog* dialog, const UpdateFrame& frame) {
    UpdateOptionsPage page;
    page.L_Options = AddLabel(dialog, "L_Options");
    page.L_Options->resize(300, 17);
    page.CB_Firmware = AddOptionBox(dialog, "CB_Firmware");
    page.CB_Read_Firm = AddOptionBox(dialog, "CB_Read_Firm");
    page.CB_Conf = AddOptionBox(dialog, "CB_Conf");
    page.CB_Read_Conf = AddOptionBox(dialog, "CB_Read_Conf");
    // Back where Cancel stands on page 1, Execute from there to where Next ends.
    page.Btn_Back = AddPanelButton(frame.P_Button, "Btn_Back", kPageLeft, kSideButtonWidth);
    const int executeLeft = kPageLeft + kSideButtonWidth + kButtonGap;
    page.Btn_Update = AddPanelButton(frame.P_Button, "Btn_Update", executeLeft,
                                     kNextLeft + kSideButtonWidth - executeLeft);
    QWidget::setTabOrder(page.Btn_Update, page.Btn_Back);
    return page;
}

UpdateOptions UpdateOptionsPage::Options() const {
    return {CB_Firmware->isChecked(), CB_Read_Firm->isChecked(), CB_Conf->isChecked(),
            CB_Read_Conf->isChecked()};
}

void SwitchToPage1(const UpdateFrame& frame, const UpdateOptionsPage& page) {
    frame.Btn_Cancel->show();
    frame.Btn_Next->show();
    frame.Btn_Next->setDefault(true);
    for (QWidget* w : std::initializer_list<QWidget*>{
             page.L_Options, page.CB_Firmware, page.CB_Read_Firm, page.CB_Conf, page.CB_Read_Conf,
             page.Btn_Update, page.Btn_Back})
        w->hide();
}

void SwitchToPage2(const UpdateFrame& frame, const UpdateOptionsPage& page) {
    frame.Btn_Cancel->hide();
    frame.Btn_Next->hide();
    // The boxes that read back what was written stand indented under what they check.
    ShowAt(page.L_Options, kPageLeft, kPageTop);
    ShowAt(page.CB_Firmware, 36, 96);
    ShowAt(page.CB_Read_Firm, 56, 119);
    ShowAt(page.CB_Conf, 36, 142);
    ShowAt(page.CB_Read_Conf, 56, 165);
    page.Btn_Update->show();
    page.Btn_Back->show();
    page.Btn_Update->setDefault(true);
}

void ShowAt(QWidget* widget, int left, int top) {
    widget->move(left, top);
    widget->show();
}

}  // namespace tessel
