// What tessel-cli update shows while the sequence runs: bars on a terminal, status lines in a log.
#include "tools/tessel-cli/UpdateProgress.h"

#include "platform/Terminal.h"
#include "tools/tessel-cli/ProgressBar.h"

namespace tessel::cli {
namespace {

using updater::StatusLine;

const char* LabelOf(updater::TransferKind what) {
    switch (what) {
        case updater::TransferKind::FirmwareWrite:
            return "firmware write";
        case updater::TransferKind::FirmwareReadBack:
            return "firmware read-back";
        case updater::TransferKind::ProjectWrite:
            return "configuration write";
        case updater::TransferKind::ProjectReadBack:
            return "configuration read-back";
        case updater::TransferKind::FirmwareRead:
            return "firmware read";
        case updater::TransferKind::ProjectRead:
            return "configuration read";
    }
    return "";
}

// A transfer in progress is drawn as a bar on a terminal, so its status line is left out there.
bool IsTransferStatus(int code) {
    return code == updater::kPartWriting || code == updater::kPartReading;
}

}  // namespace

int TerminalWidth() {
    return platform::SizeOf(platform::StandardStream::Error).columns;
}

UpdateProgress::UpdateProgress(ProgressStyle style, std::ostream& out,
                               const std::atomic<bool>& stop, int width, bool escapes)
    : style_(style), out_(out), stop_(stop), width_(width), escapes_(escapes) {}

void UpdateProgress::ShowStatus(int init_status, int firmware_status, int project_status) {
    ShowLine(StatusLine::Init, init_status);
    ShowLine(StatusLine::Firmware, firmware_status);
    ShowLine(StatusLine::Project, project_status);
}

void UpdateProgress::ShowLine(StatusLine line, int code) {
    int& last = last_[static_cast<int>(line)];
    if (last == code) return;
    last = code;
    auto look = updater::StatusOf(line, code);
    if (!look || style_ == ProgressStyle::Quiet) return;
    if (style_ == ProgressStyle::Bars && line != StatusLine::Init && IsTransferStatus(code)) return;
    out_ << updater::LineName(line) << ": " << look->Text << std::endl;
    CheckStream();
}

void UpdateProgress::ShowProgress(const updater::TransferProgress& progress) {
    if (style_ != ProgressStyle::Bars) return;
    DrawBar(progress);
    if (progress.ended) {
        out_ << std::endl;
        CheckStream();
    }
}

void UpdateProgress::DrawBar(const updater::TransferProgress& shown) {
    TransferProgress progress;
    progress.label = LabelOf(shown.what);
    progress.total = shown.end - shown.start;
    progress.done = shown.address - shown.start;
    progress.seconds = std::chrono::duration<double>(shown.elapsed).count();
    // Back to the line's start, the bar, and the rest of the old line cleared.
    out_ << BarRedraw(RenderProgressBar(progress, width_ - 1), width_, escapes_) << std::flush;
    CheckStream();
}

}  // namespace tessel::cli
