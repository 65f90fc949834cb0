// The real warning box behind Proceed: the stop button is the default, and Escape stops too.
#include "platform/Prompts.h"

#include <functional>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tessel::platform {
namespace {

TEST(QtPrompts, ProceedStopsUnlessTheGoButtonIsClicked) {
    const struct {
        const char* what;
        std::function<void(QMessageBox&)> answer;
        bool proceeds;
    } cases[] = {
        {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, false},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
        {"Continue clicked",
         [](QMessageBox& box) {
             for (QAbstractButton* b : box.buttons())
                 if (b->text() == "Continue") b->click();
         },
         true},
    };
    for (const auto& c : cases) {
        QString shownText, defaultText;
        QStringList buttons;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;  // the box did not open: the result below fails
            shownText = box->text();
            for (QAbstractButton* b : box->buttons()) buttons << b->text();
            if (box->defaultButton()) defaultText = box->defaultButton()->text();
            c.answer(*box);
        });
        QtPrompts prompts;
        EXPECT_EQ(prompts.Proceed(nullptr, "Two warnings", "Continue", "Cancel"), c.proceeds)
            << c.what;
        EXPECT_EQ(shownText, "Two warnings") << c.what;
        EXPECT_EQ(buttons, QStringList({"Continue", "Cancel"})) << c.what;
        EXPECT_EQ(defaultText, "Cancel") << c.what;
    }
}

}  // namespace
}  // namespace tessel::platform
