// The progress bar of tessel-cli's transfers: its line at any width, and how it is redrawn over
// the one before, also on a console without escape sequences (this runs under Wine as well).
#include <gtest/gtest.h>

#include "tools/tessel-cli/ProgressBar.h"

namespace tessel::cli {
namespace {

TEST(UpdateProgressBar, BytesRateAndTimeLeft) {
    const struct {
        TransferProgress progress;
        const char* line;
    } cases[] = {
        {{"firmware write", 0, 131072, 0.0},
         "firmware write          [...............................]    0.0/128.0 KiB      -- KiB/s"
         "  --:-- left"},
        {{"firmware write", 65536, 131072, 8.0},
         "firmware write          [###############................]   64.0/128.0 KiB     8.0 KiB/s"
         "   0:08 left"},
        {{"firmware read-back", 131072 + 100, 131072, 11.5},  // the last block ran past the end
         "firmware read-back      [###############################]  128.0/128.0 KiB    11.1 KiB/s"
         "     in 0:12"},
        {{"configuration write", 128, 300, 0.02},  // too early to tell a rate
         "configuration write     [###############......................]  128/300 B      -- KiB/s"
         "  --:-- left"},
        {{"configuration write", 0, 0, 0.0},  // an empty image is done at once
         "configuration write     [#########################################]  0/0 B      -- KiB/s"
         "     in 0:00"},
        {{"configuration read-back", 2048, 6144, 0.4},
         "configuration read-back [###########........................]  2048/6144 B     5.0 KiB/s"
         "   0:01 left"},
    };
    for (const auto& c : cases) {
        std::string line = RenderProgressBar(c.progress, 100);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(line.size(), 100u) << line;
    }
}

// A narrow terminal gets a line that fits it, so that redrawing it never wraps: what has to go
// goes, the rate first; the numbers stay whole while they fit at all.
TEST(UpdateProgressBar, LineNeverOutgrowsTheTerminal) {
    const TransferProgress firmware{"firmware write", 1024, 131072, 1.0};
    const TransferProgress longest{"configuration read-back", 2048, 6144, 0.4};
    for (int width = 0; width <= 120; ++width) {
        for (const auto& progress : {firmware, longest}) {
            EXPECT_LE(RenderProgressBar(progress, width).size(), static_cast<std::size_t>(width))
                << progress.label << " at " << width;
        }
    }
    const struct {
        TransferProgress progress;
        int width;
        const char* line;
    } cases[] = {
        {firmware, 79,
         "firmware write          [..........]    1.0/128.0 KiB     1.0 KiB/s   2:07 left"},
        {firmware, 60, "firmware write [..............]    1.0/128.0 KiB   2:07 left"},
        {firmware, 39, "firmware write [.....]    1.0/128.0 KiB"},
        {longest, 39, "configuration read-back [####.........]"},
        {longest, 20, "configuration read-b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RenderProgressBar(c.progress, c.width), c.line) << c.width;
    }
}

TEST(UpdateProgressBar, Durations) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "0:00"},    {0.2, "0:01"},     {59.5, "1:00"},
                 {725, "12:05"}, {3723, "1:02:03"}, {-3, "0:00"}};
    for (const auto& c : cases) EXPECT_EQ(FormatDuration(c.seconds), c.text) << c.seconds;
}

// Where the console has escape sequences the rest of the old line is cleared; where it has none
// (a Windows console before Windows 10) the bar is padded with blanks instead, so that no escape
// debris shows and no line wraps into a new one at each redraw.
TEST(UpdateProgressBar, RedrawsWithoutEscapeSequencesWhereTheConsoleHasNone) {
    const std::string bar = RenderProgressBar({"firmware write", 1024, 131072, 1.0}, 79);
    EXPECT_EQ(BarRedraw(bar, 80, true), "\r" + bar + "\x1b[K");
    const std::string plain = BarRedraw(bar, 80, false);
    EXPECT_EQ(plain, "\r" + bar);  // the bar already fills 79 columns
    const std::string shorter = BarRedraw("configuration read-back [##..]", 80, false);
    EXPECT_EQ(shorter.size(), 1u + 79u);
    EXPECT_EQ(shorter.find('\x1b'), std::string::npos);
    EXPECT_EQ(shorter.substr(1, 30), "configuration read-back [##..]");
    EXPECT_EQ(shorter.find_first_not_of(' ', 31), std::string::npos);
    EXPECT_EQ(BarRedraw("ab", 0, false), "\rab");
}

}  // namespace
}  // namespace tessel::cli
