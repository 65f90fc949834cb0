// The terminal progress bar of one transfer: bytes done of bytes total, rate and time left.
#include "tools/tessel-cli/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tessel::cli {
namespace {

constexpr int kLabelColumns = 24;
constexpr int kShortestBar = 10;
constexpr std::size_t kRateColumns = 6;   // "1234.5"
constexpr std::size_t kTimeColumns = 10;  // "12:34 left"
// Below this much a transfer is counted in bytes, above it in KiB.
constexpr std::uint64_t kBytesUpTo = 10 * 1024;
// The rate is not shown before a transfer has run this long: the first block says nothing yet.
constexpr double kShortestRateTime = 0.05;

std::string Printf(const char* format, double a, double b) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// "done/total" in bytes or KiB, done right-aligned to the width of total, so the line keeps its
// length while the numbers grow.
std::string Amounts(std::uint64_t done, std::uint64_t total) {
    std::string all, part, unit;
    if (total < kBytesUpTo) {
        all = std::to_string(total);
        part = std::to_string(done);
        unit = " B";
    } else {
        all = Printf("%.1f", static_cast<double>(total) / 1024, 0);
        part = Printf("%.1f", static_cast<double>(done) / 1024, 0);
        unit = " KiB";
    }
    return std::string(all.size() - std::min(all.size(), part.size()), ' ') + part + "/" + all +
           unit;
}

std::string RightAligned(const std::string& text, std::size_t width) {
    return std::string(width - std::min(width, text.size()), ' ') + text;
}

}  // namespace

std::string FormatDuration(double seconds) {
    const auto whole = static_cast<long long>(std::ceil(std::max(0.0, seconds)));
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                      whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    }
    return text;
}

std::string RenderProgressBar(const TransferProgress& progress, int width) {
    const std::uint64_t total = progress.total;
    const std::uint64_t done = std::min(progress.done, total);
    const bool finished = done == total;
    const bool rateKnown =
        done > 0 && progress.seconds > 0 && (finished || progress.seconds >= kShortestRateTime);
    const double rate = rateKnown ? static_cast<double>(done) / progress.seconds : 0;

    std::string tail = "  " + Amounts(done, total) + "  ";
    tail += RightAligned(rateKnown ? Printf("%.1f", rate / 1024, 0) : "--", kRateColumns);
    tail += " KiB/s  ";
    if (finished) {
        tail += RightAligned("in " + FormatDuration(progress.seconds), kTimeColumns);
    } else if (rateKnown) {
        tail += RightAligned(FormatDuration(static_cast<double>(total - done) / rate) + " left",
                             kTimeColumns);
    } else {
        tail += RightAligned("--:-- left", kTimeColumns);
    }

    std::string line(progress.label);
    line.resize(std::max<std::size_t>(line.size() + 1, kLabelColumns), ' ');
    const int room = width - static_cast<int>(line.size() + tail.size()) - 2;
    const int bar = std::max(kShortestBar, room);
    const int filled = total == 0 ? bar : static_cast<int>(done * bar / total);
    line += '[' + std::string(filled, '#') + std::string(bar - filled, '.') + ']';
    return line + tail;
}

}  // namespace tessel::cli
