// The trend's own drawing: the axes' round ticks and time windows, and a series drawn as lines
// that break where a poll brought no value.
#include "shell/TrendView.h"

#include <QImage>

#include <gtest/gtest.h>

namespace tessel {
namespace {

using namespace std::chrono_literals;
using modbus::Clock;

TEST(TrendView, TicksAreRoundStepsInsideTheRange) {
    struct Case {
        double low, high;
        int most;
        std::vector<double> ticks;
    };
    const Case cases[] = {
        {0, 1, 6, {0, 0.2, 0.4, 0.6, 0.8, 1}},
        {200, 1200, 6, {200, 400, 600, 800, 1000, 1200}},
        {-3.7, 12.2, 5, {0, 5, 10}},
        {-0.03, 0.03, 6, {-0.03, -0.02, -0.01, 0, 0.01, 0.02, 0.03}},
        {5, 5, 6, {}},
    };
    for (const Case& c : cases) {
        const auto ticks = NiceTicks(c.low, c.high, c.most);
        ASSERT_EQ(ticks.size(), c.ticks.size()) << c.low << " " << c.high;
        for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.ticks[i], 1e-12);
    }
    for (const auto& [covered, window] :
         {std::pair{0s, 2s}, {3s, 5s}, {10s, 10s}, {11s, 30s}, {540s, 600s}, {3600s, 600s}})
        EXPECT_EQ(TrendWindow(covered), window) << covered.count();
}

// Ten polls, the sixth without a value: the line is drawn on both sides of the gap and not over
// it.
TEST(TrendView, ASeriesBreaksWhereAPollBroughtNoValue) {
    modbus::LiveSnapshot poll;
    std::size_t count = 0;
    modbus::TrendStore store([&](const modbus::LiveSnapshot&, const modbus::TrendRow&) {
        const std::size_t n = count++;
        return n == 5 ? std::nullopt : std::optional<double>(static_cast<double>(n));
    });
    store.Add({modbus::MapTable::Read, 0});
    for (int i = 0; i < 10; ++i) {
        poll.ended = Clock::time_point{} + i * 1s;
        store.Append(poll);
    }
    TrendView view;
    view.SetStore(&store);
    view.SetNames({QStringLiteral("Modbus Read 1")}, {QString()});
    view.resize(600, 300);
    QImage image(view.size(), QImage::Format_RGB32);
    view.render(&image);

    // The first series' blue, smoothed into the white around it; grid, frame and text are grey.
    ASSERT_GT(TrendColour(0).blue() - TrendColour(0).red(), 100);
    const auto isLine = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.blue() - c.red() > 30;
    };
    // The legend's swatch is in the top lines; the plot's columns are below it.
    const int top = 2 * view.fontMetrics().height() + 12;
    std::vector<bool> drawn(static_cast<std::size_t>(image.width()), false);
    for (int x = 0; x < image.width(); ++x)
        for (int y = top; y < image.height(); ++y)
            if (isLine(x, y)) drawn[static_cast<std::size_t>(x)] = true;
    const auto first = std::find(drawn.begin(), drawn.end(), true);
    const auto last = std::find(drawn.rbegin(), drawn.rend(), true).base();
    ASSERT_LT(first, last);
    // Runs of columns without the line between its two ends (wider than a pixel or two that the
    // smoothing of a slope leaves pale): one, the gap, about 2 of the 9 seconds.
    std::vector<std::ptrdiff_t> gaps;
    for (auto at = first; at < last;) {
        const auto gapStart = std::find(at, last, false);
        const auto gapEnd = std::find(gapStart, last, true);
        if (gapEnd - gapStart > 4) gaps.push_back(gapEnd - gapStart);
        at = gapEnd;
    }
    ASSERT_EQ(gaps.size(), 1u);
    const double share = static_cast<double>(gaps[0]) / static_cast<double>(last - first);
    EXPECT_GT(share, 0.12);
    EXPECT_LT(share, 0.3);
}

// Two rows of very different sizes: on one scale the small one is a flat line, each on a scale of
// its own it fills its band.
TEST(TrendView, EachRowCanHaveAScaleOfItsOwn) {
    modbus::LiveSnapshot poll;
    int n = 0;
    modbus::TrendStore store([&](const modbus::LiveSnapshot&, const modbus::TrendRow& row) {
        const double wave = (n % 4) / 3.0;  // 0 to 1 and back to 0
        return std::optional<double>(row.index == 0 ? 20 + wave : 1000 + 100 * wave);
    });
    store.Add({modbus::MapTable::Read, 0});
    store.Add({modbus::MapTable::Read, 1});
    for (n = 0; n < 20; ++n) {
        poll.ended = Clock::time_point{} + n * 1s;
        store.Append(poll);
    }
    TrendView view;
    view.SetStore(&store);
    view.resize(600, 400);
    // The rows of pixels the first (blue) series is drawn on, below the legend.
    const auto blueRows = [&] {
        QImage image(view.size(), QImage::Format_RGB32);
        view.render(&image);
        int first = image.height(), last = -1;
        for (int y = 2 * view.fontMetrics().height() + 12; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.blue() - c.red() > 30) first = std::min(first, y), last = std::max(last, y);
            }
        return last - first;
    };
    const int oneScale = blueRows();
    view.SetSeparateScales(true);
    const int ownScale = blueRows();
    EXPECT_LT(oneScale, 15);
    EXPECT_GT(ownScale, 80);
}

}  // namespace
}  // namespace tessel
