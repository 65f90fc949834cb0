// Record in the Live window: the polls written to a CSV file in the monitor's format while the
// window shows them.
#pragma once
#include <filesystem>
#include <memory>
#include <vector>

#include <QWidget>

#include "modbus/LiveMap.h"
#include "modbus/LivePoller.h"
#include "modbus/PollRecorder.h"

class QLabel;
class QPushButton;

namespace tessel {

struct UiTextTable;
namespace platform {
class Prompts;
}

// The Record button and a line saying where the recording goes and how many polls it holds. Record
// asks for a file (CSV; ".csv" is added when the name has no extension, an existing file is
// replaced only after a question, and only when the recording ends); Stop Recording, closing the
// window or another configuration end it, and the line says how it ended. The file is written by
// modbus::PollRecorder in a thread of its own: each poll in one piece into "<file>.part" as it
// comes, renamed to the file, flushed, when the recording ends; what a program that ends on the way
// leaves is the part file with every poll up to then.
class LiveRecorder : public QWidget {
    Q_OBJECT
  public:
    LiveRecorder(const UiTextTable& texts, platform::Prompts& prompts, QWidget* parent = nullptr);

    void ApplyTexts();
    // The map whose polls are recorded, and the folder the file dialog starts in. Ends a
    // recording under way.
    void SetMap(const modbus::LiveMap& map, const std::filesystem::path& folder);
    // Asks for the file and starts recording; nothing when the user cancels or the file cannot be
    // started (a box says why).
    void Record();
    // Starts recording into `file` (asks nothing); false, with a box saying why, when it cannot.
    bool RecordTo(const std::filesystem::path& file);
    // Ends the recording under way, if any; returns at once.
    void Stop();
    bool IsRecording() const { return recorder_ != nullptr; }
    void ShowSnapshot(const modbus::LiveSnapshot& snapshot);

    QPushButton* Btn_Record = nullptr;
    QLabel* L_Record = nullptr;

  signals:
    // A recording has ended; `end` says whether the file holds it whole.
    void RecordingEnded(const modbus::RecordingEnd& end);

  private:
    void Ended(const modbus::RecordingEnd& end);
    void ShowState();
    void ShowLine();

    const UiTextTable& texts_;
    platform::Prompts& prompts_;
    modbus::LiveMap map_;
    std::filesystem::path folder_;
    std::unique_ptr<modbus::PollRecorder> recorder_;
    // Recordings told to end whose writer has not said how yet.
    std::vector<std::unique_ptr<modbus::PollRecorder>> ending_;
    QString lastEnd_;  // how the last recording ended, for the line
};

}  // namespace tessel
