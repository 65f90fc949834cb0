// The title panel at the top of every dialog.
#include "widgets/TitlePanel.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

namespace tessel::widgets {
namespace {

// Builds a strip of fixed height with two bold grey captions, one above the other. AddTitlePanel
// creates the frame, has AddCaption make both labels as its children, then lays them out and
// returns the pointers; ownership stays with the dialog through Qt's parent chain.
constexpr int kMarginLeft = 16;
constexpr int kMarginTop = 4;
constexpr int kCodeHeight = 32;
constexpr int kDescHeight = 18;
constexpr int kCodePointSize = 18;
const QColor kCaptionColour(128, 128, 128);

QLabel* AddCaption(QWidget* panel, const char* name, int height, int pointSize) {
    auto* label = new QLabel(panel);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setFixedHeight(height);
    QFont font = label->font();
    font.setBold(true);
    // A size of 0 keeps the font size the label already has, as the description line does.
    if (pointSize > 0) font.setPointSize(pointSize);
    label->setFont(font);
    // The panel's background role (Base) would make its children draw with the Text colour.
    label->setForegroundRole(QPalette::WindowText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kCaptionColour);
    label->setPalette(palette);
    return label;
}

}  // namespace

TitlePanel AddTitlePanel(QWidget* dialog, const QString& softwareCode, int width) {
    TitlePanel t;
    t.P_Title = new QFrame(dialog);
    t.P_Title->setObjectName(QStringLiteral("P_Title"));
    t.P_Title->setGeometry(0, 0, width, kTitlePanelHeight);
    // The geometry alone would not hold the height once a layout manages the panel.
    t.P_Title->setFixedHeight(kTitlePanelHeight);
    t.P_Title->setAutoFillBackground(true);
    t.P_Title->setBackgroundRole(QPalette::Base);

    t.L_SW_Code = AddCaption(t.P_Title, "L_SW_Code", kCodeHeight, kCodePointSize);
    t.L_SW_Code->setText(softwareCode);
    t.L_SW_Desc = AddCaption(t.P_Title, "L_SW_Desc", kDescHeight, 0);

    auto* layout = new QVBoxLayout(t.P_Title);
    // 4 above, 32 for the code, 2 between and 18 for the description make 56, which leaves 6 of
    // the panel's 62 pixels to the stretch below.
    layout->setContentsMargins(kMarginLeft, kMarginTop, kMarginLeft, 0);
    layout->setSpacing(2);
    layout->addWidget(t.L_SW_Code);
    layout->addWidget(t.L_SW_Desc);
    layout->addStretch(1);
    return t;
}

}  // namespace tessel::widgets
