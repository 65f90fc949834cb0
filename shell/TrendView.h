// The trend drawn with the window's own painter: the values of up to eight rows over time, each
// in a colour of its own, on axes that follow the values and the time they cover.
#pragma once
#include <optional>
#include <vector>

#include <QColor>
#include <QString>
#include <QWidget>

#include "modbus/TrendStore.h"
#include "project/ValueCodec.h"

namespace tessel {

// The colour of the n-th series (from 0), the same in the plot and in the row list.
QColor TrendColour(std::size_t series);

// The ticks of an axis from `low` to `high`: round steps (1, 2 or 5 times a power of ten) with at
// most `most` of them inside the range, ascending.
std::vector<double> NiceTicks(double low, double high, int most);

// The time the axis spans for samples that cover `covered`: the shortest of 2, 5, 10 and 30 s, 1,
// 2, 5 and 10 min that holds them, so that the first polls fill the plot and a longer trend keeps
// its axis for a while.
std::chrono::seconds TrendWindow(modbus::Clock::duration covered);

// Paints the store's series: a legend line per series (its name, the newest value and the unit),
// the value axis with its ticks in the language's number format (one for all, or a band with an
// axis of its own for each series), the time axis with the local
// time of its ticks, and each series as a line broken where a poll brought no value. Without
// series, or before the first poll, a line says so.
class TrendView : public QWidget {
    Q_OBJECT
  public:
    explicit TrendView(QWidget* parent = nullptr);

    // What to draw; the store stays the caller's.
    void SetStore(const modbus::TrendStore* store) { store_ = store; }
    // The legend's name of each series, in the store's order, and its unit.
    void SetNames(std::vector<QString> names, std::vector<QString> units);
    void SetNumberFormat(project::NumberFormat format) { format_ = format; }
    // What shows while there is nothing to draw: no series, or no poll yet.
    void SetEmptyTexts(QString noSeries, QString noPoll);
    // Each series in a band of its own, on its own scale, rather than all on one scale.
    void SetSeparateScales(bool separate) {
        separate_ = separate;
        update();
    }

    QSize sizeHint() const override { return {600, 300}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    struct Band;
    struct Frame;
    static void FitAxis(Band& band, double low, double high, int most);
    Frame FrameOf() const;
    void PaintLegend(QPainter& p) const;
    void PaintAxes(QPainter& p, const Frame& frame) const;
    void PaintSeries(QPainter& p, const Frame& frame) const;
    void PaintOneSeries(QPainter& p, const Frame& frame, const Band& band, std::size_t i) const;
    QString NumberText(double value, double step) const;

    const modbus::TrendStore* store_ = nullptr;
    std::vector<QString> names_, units_;
    project::NumberFormat format_;
    QString noSeries_, noPoll_;
    bool separate_ = false;
};

}  // namespace tessel
