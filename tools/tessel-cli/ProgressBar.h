// The terminal progress bar of one transfer: bytes done of bytes total, rate and time left.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tessel::cli {

struct TransferProgress {
    std::string_view label;  // "firmware write", "configuration read-back", ...
    std::uint64_t done = 0;  // bytes moved so far (more than total counts as total)
    std::uint64_t total = 0;
    double seconds = 0;  // since the transfer started
};

// One line of at most `width` columns, without a line end, so that it never wraps and the next
// drawing over it (after a carriage return) replaces it whole:
//   firmware write  [#########.........]  64.0/128.0 KiB  11.2 KiB/s  0:06 left
// The rate is the average since the start; rate and time left show as "--" until a block has
// moved. A finished transfer shows the time it took instead of the time left. A narrow terminal
// gets less: the rate goes first, then the time, then the numbers, and a shorter bar.
std::string RenderProgressBar(const TransferProgress& progress, int width);

// What redraws `bar` over the line before it on a terminal `width` columns wide: a carriage
// return, the bar and, where the terminal has escape sequences, the one that clears the rest of
// the line; without them the bar is padded with blanks to width - 1 columns instead, so that the
// old line is covered and the new one never wraps.
std::string BarRedraw(const std::string& bar, int width, bool escapes);

// "0:07", "12:05", "1:02:03": whole seconds, rounded up.
std::string FormatDuration(double seconds);

}  // namespace tessel::cli
