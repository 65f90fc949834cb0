#pragma once
// Whether the texts of a window fit the room their controls give them.
#include <vector>

#include <QString>
#include <QStringList>

class QWidget;

namespace tessel {
struct UiTextTable;
}

namespace tessel::testing {

// A text that needs more width than its control gives it.
struct TextMisfit {
    QString control;  // object name (or class) of the control, and which part of it
    QString text;
    int needed = 0;     // pixels the text needs with the control's font and the style's margins
    int available = 0;  // pixels the control gives it
};

// Every text shown in `window` that needs more width than its control gives it: labels (not
// pictures; a word-wrapping label by the lines it wraps into), push, tool and check buttons,
// radio buttons, group titles, list and drop-down entries, tabs and column headers. Only controls
// visible in the window's current state count.
std::vector<TextMisfit> TextsThatDoNotFit(QWidget& window);

// "control: "text" needs 131 px, has 120 px", one per line, for test failures.
QString Describe(const std::vector<TextMisfit>& misfits);

// A text the window shows, and where.
struct ShownText {
    QString control;
    QString text;
};

// Every text shown in `window` that is not made of texts of `table` (each piece of a text with
// numbered places %1, %2 counts on its own) and of `data` (names, paths, numbers: what the window
// shows without translating), around numbers, blanks and punctuation: a text left in another
// language, or written in code. The window's title counts; mnemonic marks do not.
std::vector<ShownText> TextsNotFromTable(QWidget& window, const UiTextTable& table,
                                         const QStringList& data);

// "control: "text"", one per line, for test failures.
QString Describe(const std::vector<ShownText>& texts);

}  // namespace tessel::testing
