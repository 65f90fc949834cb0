// The terminal progress bar of one transfer: bytes done of bytes total, rate and time left.
#include "tools/tessel-cli/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tessel::cli {
namespace {

constexpr int kLabelColumns = 24;
constexpr int kShortestBar = 10;
constexpr int kNarrowBar = 3;             // on a terminal too narrow for a bar of kShortestBar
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

std::string BarRedraw(const std::string& bar, int width, bool escapes) {
    if (escapes) return "\r" + bar + "\x1b[K";
    const std::size_t columns = static_cast<std::size_t>(std::max(width - 1, 0));
    return "\r" + bar + std::string(columns - std::min(columns, bar.size()), ' ');
}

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

    const std::string amounts = "  " + Amounts(done, total);
    const std::string speed =
        "  " + RightAligned(rateKnown ? Printf("%.1f", rate / 1024, 0) : "--", kRateColumns) +
        " KiB/s";
    std::string time = "  ";
    if (finished) {
        time += RightAligned("in " + FormatDuration(progress.seconds), kTimeColumns);
    } else if (rateKnown) {
        time += RightAligned(FormatDuration(static_cast<double>(total - done) / rate) + " left",
                             kTimeColumns);
    } else {
        time += RightAligned("--:-- left", kTimeColumns);
    }

    // The richest line that fits: the rate goes first, then the time, then the numbers, the
    // label's padding and bar length on the way; last the label alone, cut to the width.
    const std::string label(progress.label);
    const std::size_t padded = std::max<std::size_t>(label.size() + 1, kLabelColumns);
    const struct {
        std::size_t labelColumns;
        std::string tail;
        int shortestBar;
    } layouts[] = {
        {padded, amounts + speed + time, kShortestBar},
        {label.size() + 1, amounts + speed + time, kShortestBar},
        {label.size() + 1, amounts + time, kShortestBar},
        {label.size() + 1, amounts, kShortestBar},
        {label.size() + 1, amounts, kNarrowBar},
        {label.size() + 1, "", kNarrowBar},
    };
    for (const auto& layout : layouts) {
        const int bar = width - static_cast<int>(layout.labelColumns + layout.tail.size()) - 2;
        if (bar < layout.shortestBar) continue;
        std::string line = label;
        line.resize(layout.labelColumns, ' ');
        const int filled = total == 0 ? bar : static_cast<int>(done * bar / total);
        return line + '[' + std::string(filled, '#') + std::string(bar - filled, '.') + ']' +
               layout.tail;
    }
    return label.substr(0, static_cast<std::size_t>(std::max(0, width)));
}

}  // namespace tessel::cli
