// A line that tells the user for a few seconds what an action did, then gives the label back.
#include "widgets/PassingNote.h"

#include <QLabel>

namespace tessel::widgets {
namespace {

// A long note (a file's path) loses its middle, so the start and the file name stay; the whole
// note is the tool tip then.
void ShowWhole(QLabel& label, const QString& text) {
    const int room = label.contentsRect().width() - 2 * label.margin();
    const QString shown = label.fontMetrics().elidedText(text, Qt::ElideMiddle, room);
    label.setText(shown);
    label.setToolTip(shown == text ? QString() : text);
}

}  // namespace

PassingNote::PassingNote(QLabel& label, std::function<void()> after, std::chrono::milliseconds time)
    : QObject(&label), label_(label), after_(std::move(after)) {
    timer_.setSingleShot(true);
    timer_.setInterval(time);
    connect(&timer_, &QTimer::timeout, this, [this] {
        label_.setToolTip(QString());
        after_();
    });
}

void PassingNote::Show(const QString& text) {
    label_.show();
    ShowWhole(label_, text);
    timer_.start();
}

void PassingNote::Retell(const QString& text) {
    if (Showing()) ShowWhole(label_, text);
}

}  // namespace tessel::widgets
