// The title panel that the dialogs share: its controls, their captions, and how it sits in a
// layout.
#include <algorithm>

#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "widgets/TitlePanel.h"

namespace tessel::widgets {
namespace {

TEST(TitlePanel, ControlsAreNamedAndShowTheCodeAsPlainText) {
    QDialog dialog;
    const TitlePanel title = AddTitlePanel(&dialog, QStringLiteral("CX4810"), 331);
    EXPECT_EQ(dialog.findChild<QFrame*>("P_Title"), title.P_Title);
    EXPECT_EQ(title.P_Title->findChild<QLabel*>("L_SW_Code"), title.L_SW_Code);
    EXPECT_EQ(title.P_Title->findChild<QLabel*>("L_SW_Desc"), title.L_SW_Desc);
    EXPECT_EQ(title.L_SW_Code->text(), "CX4810");
    EXPECT_TRUE(title.L_SW_Desc->text().isEmpty());
    // A translated caption with markup in it is shown as it was written.
    for (QLabel* label : {title.L_SW_Code, title.L_SW_Desc})
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    EXPECT_EQ(title.P_Title->geometry(), QRect(0, 0, 331, kTitlePanelHeight));
}

TEST(TitlePanel, KeepsItsHeightAndWidensItsLabelsInAStretchedLayout) {
    QDialog dialog;
    const TitlePanel title = AddTitlePanel(&dialog, QStringLiteral("CX4810"), 300);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title.P_Title);
    layout->addStretch(1);
    dialog.resize(700, 400);
    dialog.show();

    EXPECT_EQ(title.P_Title->geometry(), QRect(0, 0, 700, kTitlePanelHeight));
    for (QLabel* label : {title.L_SW_Code, title.L_SW_Desc}) {
        const QRect place = label->geometry();
        EXPECT_GT(place.width(), 600) << label->objectName().toStdString();
        EXPECT_LE(place.bottom(), kTitlePanelHeight) << label->objectName().toStdString();
    }
    EXPECT_LT(title.L_SW_Code->geometry().bottom(), title.L_SW_Desc->geometry().top());
}

// Both captions are drawn grey, as in the main window, although the panel's white background
// would hand its labels the colour of text in fields (black).
TEST(TitlePanel, CaptionsAreDrawnGrey) {
    QDialog dialog;
    const TitlePanel title = AddTitlePanel(&dialog, QStringLiteral("CX4810"), 300);
    title.L_SW_Desc->setText(QStringLiteral("Set Communication Setting"));
    dialog.resize(300, 100);
    dialog.show();
    for (QLabel* label : {title.L_SW_Code, title.L_SW_Desc}) {
        const QImage picture = label->grab().toImage();
        int darkest = 255;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                darkest = std::min(darkest, qGray(picture.pixel(x, y)));
        // Grey text on white: its darkest pixels are the grey itself, never black.
        EXPECT_GE(darkest, 100) << label->objectName().toStdString();
        EXPECT_LE(darkest, 160) << label->objectName().toStdString() << ": no text drawn";
    }
}

}  // namespace
}  // namespace tessel::widgets
