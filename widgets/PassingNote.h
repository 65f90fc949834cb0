// A line that tells the user for a few seconds what an action did, then gives the label back.
#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>

class QLabel;

namespace tessel::widgets {

// How long a passing note stays.
inline constexpr std::chrono::milliseconds kPassingNoteTime{8000};

// Shows a note in a label for a while; when the time is up, `after` runs, which gives the label
// back what it showed before (or hides it). The note belongs to the label. A note wider than
// the label loses its middle, and the whole note is the label's tool tip while it shows.
class PassingNote : public QObject {
  public:
    PassingNote(QLabel& label, std::function<void()> after,
                std::chrono::milliseconds time = kPassingNoteTime);

    // Shows `text` from now on for the whole time, also when another note was still showing.
    void Show(const QString& text);
    // Replaces the text of a note still showing (another language) without extending its time;
    // does nothing once the note has gone.
    void Retell(const QString& text);
    bool Showing() const { return timer_.isActive(); }

  private:
    QLabel& label_;
    std::function<void()> after_;
    QTimer timer_;
};

}  // namespace tessel::widgets
