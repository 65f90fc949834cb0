// The line on top of a page of the Live window that says what the page shows.
#pragma once
#include <QLabel>

namespace tessel {

// A plain-text label named `name` that wraps its text, with a little room around it.
inline QLabel* MakePageNote(QWidget* page, const char* name) {
    auto* note = new QLabel(page);
    note->setObjectName(QString::fromLatin1(name));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setContentsMargins(4, 4, 4, 4);
    return note;
}

}  // namespace tessel
