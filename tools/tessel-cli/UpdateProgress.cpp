// What tessel-cli update shows while the sequence runs: bars on a terminal, status lines in a log.
#include "tools/tessel-cli/UpdateProgress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "serial_updater/BootWorker.h"
#include "tools/tessel-cli/ProgressBar.h"

namespace tessel::cli {
namespace {

using updater::Status_Line;
using Clock = std::chrono::steady_clock;

// How often the waits look at the stop flag and the worker, and how often a bar is redrawn.
constexpr std::chrono::milliseconds kPollSlice{5};
constexpr std::chrono::milliseconds kRedrawInterval{100};
constexpr int kDefaultWidth = 80;

const char* LabelOf(updater::Transfer_Kind what) {
    switch (what) {
        case updater::Transfer_Kind::Firmware_Write:
            return "firmware write";
        case updater::Transfer_Kind::Firmware_Read_Back:
            return "firmware read-back";
        case updater::Transfer_Kind::Project_Write:
            return "configuration write";
        case updater::Transfer_Kind::Project_Read_Back:
            return "configuration read-back";
    }
    return "";
}

// A transfer in progress is drawn as a bar on a terminal, so its status line is left out there.
bool IsTransferStatus(int code) {
    return code == updater::Part_Writing || code == updater::Part_Reading;
}

}  // namespace

int TerminalWidth() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return kDefaultWidth;
}

UpdateProgress::UpdateProgress(ProgressStyle style, std::ostream& out,
                               const std::atomic<bool>& stop, int width)
    : style_(style), out_(out), stop_(stop), width_(width) {}

void UpdateProgress::Show_Status(int init_status, int firmware_status, int project_status) {
    Show_Line(Status_Line::Init, init_status);
    Show_Line(Status_Line::Firmware, firmware_status);
    Show_Line(Status_Line::Project, project_status);
}

void UpdateProgress::Show_Line(Status_Line line, int code) {
    int& last = last_[static_cast<int>(line)];
    if (last == code) return;
    last = code;
    auto look = updater::Status_Of(line, code);
    if (!look || style_ == ProgressStyle::Quiet) return;
    if (style_ == ProgressStyle::Bars && line != Status_Line::Init && IsTransferStatus(code))
        return;
    out_ << updater::Line_Name(line) << ": " << look->Text << std::endl;
}

void UpdateProgress::Pause(std::chrono::milliseconds time) {
    const auto until = Clock::now() + time;
    for (auto now = Clock::now(); now < until && !stop_.load(); now = Clock::now()) {
        std::this_thread::sleep_for(std::min<Clock::duration>(kPollSlice, until - now));
    }
}

void UpdateProgress::Follow_Transfer(const updater::BootWorker& worker,
                                     updater::Transfer_Kind what) {
    const auto started = Clock::now();
    auto next_draw = started;
    while (worker.Request() != updater::Idle && !stop_.load()) {
        if (style_ == ProgressStyle::Bars && Clock::now() >= next_draw) {
            Draw_Bar(worker, what, started);
            next_draw += kRedrawInterval;
        }
        std::this_thread::sleep_for(kPollSlice);
    }
    if (style_ != ProgressStyle::Bars) return;
    Draw_Bar(worker, what, started);
    out_ << std::endl;
}

void UpdateProgress::Draw_Bar(const updater::BootWorker& worker, updater::Transfer_Kind what,
                              Clock::time_point started) {
    TransferProgress progress;
    progress.label = LabelOf(what);
    progress.total = worker.End_Address() - worker.Start_Address();
    progress.done = worker.Address() - worker.Start_Address();
    progress.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    // Back to the line's start, the bar, and the rest of the old line cleared.
    out_ << '\r' << RenderProgressBar(progress, width_ - 1) << "\x1b[K" << std::flush;
}

}  // namespace tessel::cli
