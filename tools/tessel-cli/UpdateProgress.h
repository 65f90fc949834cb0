// What tessel-cli update shows while the sequence runs: bars on a terminal, status lines in a log.
#pragma once
#include <atomic>
#include <chrono>
#include <ostream>
#include <string>

#include "serial_updater/UpdateSequence.h"

namespace tessel::cli {

enum class ProgressStyle {
    Bars,   // a terminal: status changes as lines, each transfer as a bar redrawn in place
    Lines,  // a log: one line per status change, as the updater window writes it
    Quiet,  // nothing
};

// The sequence's front end on a text stream (standard error). The sequence stops once `stop` is
// set (by a signal handler), or once the stream can no longer be written (its reader went away).
class UpdateProgress final : public updater::SequenceFront {
  public:
    // `escapes`: the terminal acts on escape sequences (platform::EnableEscapeSequences); without
    // them the bars are redrawn with carriage returns and blanks alone.
    UpdateProgress(ProgressStyle style, std::ostream& out, const std::atomic<bool>& stop, int width,
                   bool escapes = true);

    void ShowStatus(int init_status, int firmware_status, int project_status) override;
    void ShowProgress(const updater::TransferProgress& progress) override;
    bool StopRequested() override { return stop_.load() || lost_; }

    // The codes last shown on each line: INIT, FIRMWARE, PROJECT.
    int LastStatus(updater::StatusLine line) const { return last_[static_cast<int>(line)]; }

  private:
    void ShowLine(updater::StatusLine line, int code);
    // Notes a stream that failed to take what was written.
    void CheckStream() { lost_ = lost_ || !out_; }
    void DrawBar(const updater::TransferProgress& progress);

    ProgressStyle style_;
    std::ostream& out_;
    const std::atomic<bool>& stop_;
    int width_;
    bool escapes_;
    int last_[3] = {-1, -1, -1};
    bool lost_ = false;
};

// The terminal's width in columns when standard error is one; 80 when it says nothing.
int TerminalWidth();

}  // namespace tessel::cli
