// The real message boxes: the warning box behind Proceed (the stop button is the default, and
// Escape stops too), which answer Enter gives a question, and which language Qt's own buttons
// speak.
#include "platform/Prompts.h"

#include <functional>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/QtTranslation.h"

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

// Runs `answer` on the message box once it is up (the box is modal, so this comes from a timer).
void WhenTheBoxIsUp(const std::function<void(QMessageBox&)>& answer) {
    QTimer::singleShot(0, [answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        answer(*box);
    });
}

// Every question asked drops or replaces something: Enter must keep things as they are.
TEST(QtPrompts, EnterInAConfirmationAnswersNo) {
    QtPrompts prompts(QStringLiteral("Tessel CX4810"));
    QString title;
    WhenTheBoxIsUp([&title](QMessageBox& box) {
        title = box.windowTitle();
        EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::No));
        QTest::keyClick(&box, Qt::Key_Return);
    });
    EXPECT_FALSE(prompts.Confirm(nullptr, QStringLiteral("Do you want to exit without saving?")));
    EXPECT_EQ(title, "Tessel CX4810");

    WhenTheBoxIsUp([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(prompts.Confirm(nullptr, QStringLiteral("Delete?")));
}

TEST(QtTranslation, LanguageFileNamesNameTheirLocale) {
    const struct {
        const char* name;
        QLocale::Language language;
    } cases[] = {
        {"Deutsch", QLocale::German},   {"Italiano", QLocale::Italian},
        {"italiano", QLocale::Italian}, {"German", QLocale::German},
        {"English", QLocale::English},  {"Français", QLocale::French},
        {"Klingon tongue", QLocale::C}, {"", QLocale::C},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocaleOfLanguage(c.name).language(), c.language) << c.name;
    // English needs no translation; a name that is no language has none.
    EXPECT_FALSE(UseQtTranslation("English"));
    EXPECT_FALSE(UseQtTranslation("Klingon tongue"));
}

}  // namespace
}  // namespace tessel::platform
