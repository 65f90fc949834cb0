// Return in a field that moves on to the next field, as the configurator's setting asks.
#include "widgets/EnterMovesFocus.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace tessel::widgets {

EnterMovesFocus::EnterMovesFocus(std::function<bool()> on, QObject* parent)
    : QObject(parent), on_(std::move(on)) {}

void EnterMovesFocus::Watch(QWidget* field) {
    field->installEventFilter(this);
}

bool EnterMovesFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !on_()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    // The window's own Tab handling, so the move follows its tab order.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(watched, &tab);
    return true;
}

}  // namespace tessel::widgets
