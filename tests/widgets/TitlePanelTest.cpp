// The title panel that the dialogs share: its controls, their captions, and how it sits in a
// layout.
#include <QDialog>
#include <QFrame>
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

}  // namespace
}  // namespace tessel::widgets
