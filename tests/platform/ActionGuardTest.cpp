/*
 * Runs actions that are tied to widget signals through ConnectGuarded and checks what happens when
 * they throw, take arguments or lose their owner. A FakePrompts collects the error texts in its
 * errors list, so a test can count the boxes a user would have seen. The signals are fired
 * directly from the test body, and the results are read right afterwards without an event loop.
 */
#include "platform/ActionGuard.h"

#include <stdexcept>

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "platform/Prompts.h"
#include "support/FakePrompts.h"

namespace tessel::platform {
namespace {

TEST(ActionGuard, ErrorOfAConnectedActionBecomesOneBoxAndTheConnectionStays) {
    FakePrompts prompts;
    QWidget owner;
    auto* button = new QPushButton(&owner);
    int runs = 0;
    ConnectGuarded(button, &QPushButton::clicked, &owner, prompts, [&runs] {
        if (++runs == 1) throw std::runtime_error("Cannot write \"x\": disk full");
    });

    button->click();
    EXPECT_EQ(prompts.errors, std::vector<QString>{"Cannot write \"x\": disk full"});
    // This second run does not throw: runs reaches 2 because the connection survived the error,
    // and the list still holds the one text.
    button->click();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(prompts.errors.size(), 1u);
}

TEST(ActionGuard, ActionTakesTheSignalsArgumentsOrNone) {
    FakePrompts prompts;
    QWidget owner;
    auto* label = new QLabel(&owner);
    QString taken;
    int bare = 0;
    ConnectGuarded(label, &QLabel::linkActivated, &owner, prompts,
                   [&taken](const QString& link) { taken = link; });
    ConnectGuarded(label, &QLabel::linkActivated, &owner, prompts, [&bare] { ++bare; });

    emit label->linkActivated(QStringLiteral("http://h/p"));
    EXPECT_EQ(taken, "http://h/p");
    EXPECT_EQ(bare, 1);
    EXPECT_TRUE(prompts.errors.empty());
}

TEST(ActionGuard, ConnectionEndsWithItsOwner) {
    FakePrompts prompts;
    QPushButton button;
    int runs = 0;
    {
        QWidget owner;
        ConnectGuarded(&button, &QPushButton::clicked, &owner, prompts, [&runs] { ++runs; });
        button.click();
    }
    // The owner died with the block above while the button lives on, so this click must find no
    // action and runs stays at 1.
    button.click();
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace tessel::platform
