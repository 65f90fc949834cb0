// The trend drawn with the window's own painter: the values of up to eight rows over time, each
// in a colour of its own, on axes that follow the values and the time they cover.
#include "shell/TrendView.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "platform/QtText.h"
#include "platform/TimeText.h"

namespace tessel {
namespace {

using modbus::Clock;

constexpr int kMargin = 6;
constexpr int kBandGap = 6;  // between the bands of separate scales
constexpr int kSwatchWidth = 16;
constexpr int kValueTicks = 6;
constexpr int kTimeTicks = 6;
constexpr int kLegendDigits = 7;  // the newest value in the legend, as many as a float holds
constexpr std::array<int, 9> kTimeSteps = {1, 2, 5, 10, 15, 30, 60, 120, 300};  // seconds
constexpr std::array<int, 8> kWindows = {2, 5, 10, 30, 60, 120, 300, 600};      // seconds

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The lowest and highest value of the samples of `series` at or after `start`; none without a
// value.
std::optional<std::pair<double, double>> ValueRange(const modbus::TrendStore& store,
                                                    const std::vector<std::size_t>& series,
                                                    Clock::time_point start) {
    std::optional<std::pair<double, double>> range;
    for (const std::size_t s : series) {
        for (const auto& sample : store.Series()[s].samples) {
            if (sample.at < start || !sample.value) continue;
            const double v = *sample.value;
            if (!range) range = {v, v};
            range->first = std::min(range->first, v);
            range->second = std::max(range->second, v);
        }
    }
    return range;
}

// Decimals that tell ticks `step` apart: none for 1 and more, one for 0.5 and 0.1, and so on.
int DecimalsFor(double step) {
    return step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
}

}  // namespace

QColor TrendColour(std::size_t series) {
    static const std::array<QColor, modbus::kMaxTrendRows> colours = {
        QColor(31, 119, 180),  QColor(255, 127, 14), QColor(44, 160, 44),   QColor(214, 39, 40),
        QColor(148, 103, 189), QColor(140, 86, 75),  QColor(227, 119, 194), QColor(23, 190, 207)};
    return colours[series % colours.size()];
}

std::vector<double> NiceTicks(double low, double high, int most) {
    std::vector<double> ticks;
    if (!(high > low) || most < 1) return ticks;
    const double range = high - low;
    const double magnitude = std::pow(10.0, std::floor(std::log10(range / most)));
    double step = magnitude;
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * magnitude;
        if (range / step <= most) break;
    }
    for (double tick = std::ceil(low / step - 1e-9) * step; tick <= high + step * 1e-9;
         tick += step)
        ticks.push_back(std::abs(tick) < step * 1e-9 ? 0.0 : tick);
    return ticks;
}

std::chrono::seconds TrendWindow(Clock::duration covered) {
    for (const int window : kWindows) {
        if (covered <= std::chrono::seconds(window)) return std::chrono::seconds(window);
    }
    return std::chrono::seconds(kWindows.back());
}

// One value axis and the series drawn against it.
struct TrendView::Band {
    QRectF rect;
    double low = 0, high = 1, step = 1;
    std::vector<double> ticks;
    std::vector<std::size_t> series;  // into the store's series

    double YOf(double v) const { return rect.bottom() - (v - low) / (high - low) * rect.height(); }
};

struct TrendView::Frame {
    QRectF plot;  // every band
    Clock::time_point start, end;
    std::vector<Band> bands;
};

TrendView::TrendView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PB_Trend"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setMinimumSize(200, 120);
}

void TrendView::SetNames(std::vector<QString> names, std::vector<QString> units) {
    names_ = std::move(names);
    units_ = std::move(units);
    update();
}

void TrendView::SetEmptyTexts(QString noSeries, QString noPoll) {
    noSeries_ = std::move(noSeries);
    noPoll_ = std::move(noPoll);
    update();
}

QString TrendView::NumberText(double value, double step) const {
    QString text = QString::number(value, 'f', DecimalsFor(step));
    if (format_.decimalMark != '.')
        text.replace(QLatin1Char('.'), QLatin1Char(format_.decimalMark));
    return text;
}

// The axis of values from `low` to `high`: round ticks, at most `most` of them, the ends on ticks.
void TrendView::FitAxis(Band& band, double low, double high, int most) {
    if (high - low < 1e-12) {
        const double pad = std::max(1.0, std::abs(low) * 0.1);
        low -= pad;
        high += pad;
    }
    band.ticks = NiceTicks(low, high, most);
    band.step = band.ticks.size() > 1 ? band.ticks[1] - band.ticks[0] : high - low;
    band.low = std::min(low, std::floor(low / band.step) * band.step);
    band.high = std::max(high, std::ceil(high / band.step) * band.step);
    band.ticks = NiceTicks(band.low, band.high, most);
}

// Where things go: the legend on top (a line for each two series), the value labels on the left,
// the time labels under the plot; one band with every series, or with a scale of its own for each
// row one band per series, top to bottom; the axes' ranges from the samples in the time window.
TrendView::Frame TrendView::FrameOf() const {
    Frame frame;
    const int line = fontMetrics().height();
    const std::size_t count = store_->Series().size();
    const int top = kMargin + static_cast<int>((count + 1) / 2) * line + kMargin;
    const auto newest = *store_->Newest();
    Clock::time_point oldest = newest;
    for (const auto& series : store_->Series())
        if (!series.samples.empty()) oldest = std::min(oldest, series.samples.front().at);
    frame.end = newest;
    frame.start = newest - TrendWindow(newest - oldest);
    const double plotHeight = height() - top - kMargin - line - kMargin;
    const std::size_t bands = separate_ ? count : 1;
    const double bandHeight =
        (plotHeight - kBandGap * static_cast<double>(bands - 1)) / static_cast<double>(bands);
    const int most = separate_
                         ? std::clamp(static_cast<int>(bandHeight / (1.5 * line)), 1, kValueTicks)
                         : kValueTicks;
    int labelWidth = 0;
    for (std::size_t b = 0; b < bands; ++b) {
        Band& band = frame.bands.emplace_back();
        for (std::size_t s = 0; s < count; ++s)
            if (!separate_ || s == b) band.series.push_back(s);
        const auto range = ValueRange(*store_, band.series, frame.start);
        FitAxis(band, range ? range->first : 0, range ? range->second : 1, most);
        for (const double tick : band.ticks)
            labelWidth =
                std::max(labelWidth, fontMetrics().horizontalAdvance(NumberText(tick, band.step)));
    }
    frame.plot = QRectF(kMargin + labelWidth + kMargin, top,
                        width() - 3 * kMargin - labelWidth -
                            fontMetrics().horizontalAdvance(QStringLiteral("00:00")) / 2,
                        plotHeight);
    for (std::size_t b = 0; b < bands; ++b) {
        frame.bands[b].rect =
            QRectF(frame.plot.left(), top + static_cast<double>(b) * (bandHeight + kBandGap),
                   frame.plot.width(), bandHeight);
    }
    return frame;
}

void TrendView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::Text));
    const bool noSeries = !store_ || store_->Series().empty();
    if (noSeries || !store_->Newest()) {
        p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, noSeries ? noSeries_ : noPoll_);
        return;
    }
    const Frame frame = FrameOf();
    if (frame.plot.width() < 10 || frame.plot.height() < 10) return;
    PaintLegend(p);
    PaintAxes(p, frame);
    PaintSeries(p, frame);
}

void TrendView::PaintLegend(QPainter& p) const {
    const int line = fontMetrics().height();
    const double column = (width() - 2 * kMargin) / 2.0;
    const auto& series = store_->Series();
    for (std::size_t i = 0; i < series.size(); ++i) {
        const double x = kMargin + static_cast<double>(i % 2) * column;
        const double y = kMargin + static_cast<double>(i / 2) * line;
        p.fillRect(QRectF(x, y + line / 2.0 - 2, kSwatchWidth, 4), TrendColour(i));
        QString text = i < names_.size() ? names_[i] : QString();
        const auto& samples = series[i].samples;
        if (!samples.empty() && samples.back().value) {
            QString value = QString::number(*samples.back().value, 'g', kLegendDigits);
            if (format_.decimalMark != '.')
                value.replace(QLatin1Char('.'), QLatin1Char(format_.decimalMark));
            text += QStringLiteral(": ") + value;
            if (i < units_.size() && !units_[i].isEmpty()) text += QLatin1Char(' ') + units_[i];
        }
        const QRectF room(x + kSwatchWidth + 4, y, column - kSwatchWidth - 8, line);
        p.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(text, Qt::ElideRight, static_cast<int>(room.width())));
    }
}

void TrendView::PaintAxes(QPainter& p, const Frame& frame) const {
    const QColor grid = palette().color(QPalette::Mid);
    const QColor text = palette().color(QPalette::Text);
    const int line = fontMetrics().height();
    for (const Band& band : frame.bands) {
        for (const double tick : band.ticks) {
            const double y = band.YOf(tick);
            p.setPen(QPen(grid, 0, Qt::DotLine));
            p.drawLine(QPointF(band.rect.left(), y), QPointF(band.rect.right(), y));
            p.setPen(text);
            // The labels of the ends stay beside their band, clear of the band next to it.
            const double labelTop = std::clamp(y - line / 2.0, band.rect.top() - kBandGap / 2.0,
                                               band.rect.bottom() + kBandGap / 2.0 - line);
            p.drawText(QRectF(0, labelTop, band.rect.left() - kMargin, line),
                       Qt::AlignRight | Qt::AlignVCenter, NumberText(tick, band.step));
        }
    }
    // Time ticks on whole multiples of their step in wall-clock time.
    const double window = Seconds(frame.end - frame.start);
    int step = kTimeSteps.back();
    for (const int s : kTimeSteps) {
        if (window / s <= kTimeTicks) {
            step = s;
            break;
        }
    }
    const auto wallEnd = store_->NewestWallTime();
    const auto wallStart =
        wallEnd -
        std::chrono::duration_cast<std::chrono::system_clock::duration>(frame.end - frame.start);
    const auto startSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(wallStart.time_since_epoch()).count();
    for (long long t = (startSeconds / step + 1) * step;; t += step) {
        const std::chrono::system_clock::time_point wall{std::chrono::seconds(t)};
        const double offset = std::chrono::duration<double>(wall - wallStart).count();
        if (offset > window) break;
        const double x = frame.plot.left() + offset / window * frame.plot.width();
        p.setPen(QPen(grid, 0, Qt::DotLine));
        for (const Band& band : frame.bands)
            p.drawLine(QPointF(x, band.rect.top()), QPointF(x, band.rect.bottom()));
        p.setPen(text);
        const QString label = platform::Q(platform::LocalTimeText(wall, true).substr(11));
        p.drawText(QRectF(x - 40, frame.plot.bottom() + kMargin / 2.0, 80, line), Qt::AlignCenter,
                   label);
    }
    p.setPen(text);
    p.setBrush(Qt::NoBrush);
    for (const Band& band : frame.bands) p.drawRect(band.rect);
}

// Each series as lines through its samples, broken at gaps. Within one pixel column only the
// lowest and highest value are drawn, so that a full span costs no more than the plot is wide.
void TrendView::PaintSeries(QPainter& p, const Frame& frame) const {
    for (const Band& band : frame.bands) {
        for (const std::size_t i : band.series) PaintOneSeries(p, frame, band, i);
    }
}

void TrendView::PaintOneSeries(QPainter& p, const Frame& frame, const Band& band,
                               std::size_t i) const {
    const QRectF& plot = frame.plot;
    const double window = Seconds(frame.end - frame.start);
    const auto xOf = [&](Clock::time_point at) {
        return plot.left() + Seconds(at - frame.start) / window * plot.width();
    };
    const auto yOf = [&](double v) { return band.YOf(v); };
    p.save();
    p.setClipRect(band.rect);
    // Smoothed lines one device pixel wide: a wider smoothed pen costs some forty times as much
    // to draw (live_bench --trend: 55 ms against 1.4 ms for a full trend).
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(TrendColour(i), 0));
    QPolygonF segment;
    int column = -1, sampleAt = 0, lowestAt = 0, highestAt = 0;
    double lowest = 0, highest = 0;
    const auto flush = [&] {
        if (column < 0) return;
        const double x = column + 0.5;
        const bool lowFirst = lowestAt <= highestAt;
        segment << QPointF(x, yOf(lowFirst ? lowest : highest));
        if (highest != lowest) segment << QPointF(x, yOf(lowFirst ? highest : lowest));
        column = -1;
    };
    const auto draw = [&] {
        flush();
        if (segment.size() == 1) p.drawPoint(segment.front());
        if (segment.size() > 1) p.drawPolyline(segment);
        segment.clear();
    };
    for (const auto& sample : store_->Series()[i].samples) {
        if (sample.at < frame.start) continue;
        if (!sample.value) {
            draw();
            continue;
        }
        const int x = static_cast<int>(xOf(sample.at));
        const double v = *sample.value;
        ++sampleAt;
        if (x != column) {
            flush();
            column = x;
            lowest = highest = v;
            lowestAt = highestAt = sampleAt;
        }
        if (v < lowest) lowest = v, lowestAt = sampleAt;
        if (v > highest) highest = v, highestAt = sampleAt;
    }
    draw();
    p.restore();
}

}  // namespace tessel
