#include "update/UpdateFrame.h"

#include <QCheckBox>
#include <QDialog>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace tessel {
namespace {

constexpr int kTitleHeight = 62;
constexpr int kButtonPanelHeight = 38;
constexpr int kButtonTop = 5;
constexpr int kButtonHeight = 28;

QFrame* AddPanel(QWidget* parent, const char* name, int top, int height) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setGeometry(0, top, kUpdateClientWidth, height);
    panel->setAutoFillBackground(true);
    return panel;
}

void StyleTitle(QLabel* code, QLabel* desc) {
    QFont big = code->font();
    big.setPointSize(18);
    big.setBold(true);
    code->setFont(big);
    QFont bold = desc->font();
    bold.setBold(true);
    desc->setFont(bold);
    for (QLabel* l : {code, desc}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, QColor(128, 128, 128));
        l->setPalette(pal);
    }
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
    button->setAutoDefault(false);
    return button;
}

UpdateFrame BuildUpdateFrame(QDialog* dialog, const QString& softwareCode) {
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFixedSize(kUpdateClientWidth, kUpdateClientHeight);

    UpdateFrame f;
    f.P_Title = AddPanel(dialog, "P_Title", 0, kTitleHeight);
    f.P_Title->setBackgroundRole(QPalette::Base);
    f.L_SW_Code = AddLabel(f.P_Title, "L_SW_Code");
    f.L_SW_Code->setGeometry(16, 4, 318, 32);
    f.L_SW_Code->setText(softwareCode);
    f.L_SW_Desc = AddLabel(f.P_Title, "L_SW_Desc");
    f.L_SW_Desc->setGeometry(16, 38, 318, 18);
    StyleTitle(f.L_SW_Code, f.L_SW_Desc);

    f.P_Button =
        AddPanel(dialog, "P_Button", kUpdateClientHeight - kButtonPanelHeight, kButtonPanelHeight);
    return f;
}

void ShowAt(QWidget* widget, int left, int top) {
    widget->move(left, top);
    widget->show();
}

}  // namespace tessel
