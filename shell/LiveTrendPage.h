// The Trend page of the Live window: the rows the user picks, up to eight, drawn over the last
// ten minutes at the poll rate.
#pragma once
#include <memory>
#include <vector>

#include <QWidget>

#include "modbus/LiveMap.h"
#include "modbus/LivePoller.h"
#include "modbus/TrendStore.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

namespace tessel {

class TrendView;
struct UiTextTable;
namespace platform {
class Prompts;
}

// A line on what the page does, the rows of both tables with a check box each (ticked: drawn, in
// the colour of its line), a check box for a scale of each row's own (on at first: rows of other
// units and sizes each fill a band of their own), and the plot (TrendView). A ninth row is refused
// with a notice. The samples are kept while the window stays open, also while the page is not in
// front; a new map starts afresh.
class LiveTrendPage : public QWidget {
    Q_OBJECT
  public:
    LiveTrendPage(const UiTextTable& texts, platform::Prompts& prompts, QWidget* parent = nullptr);

    void ApplyTexts();
    void SetMap(const modbus::LiveMap& map);
    void ShowSnapshot(std::shared_ptr<const modbus::LiveSnapshot> snapshot);
    // Draws the row or no longer, as its check box does; false when it is refused (a ninth row).
    bool SetTrended(const modbus::TrendRow& row, bool trended);
    const modbus::TrendStore& Store() const { return store_; }

    QLabel* L_Trend_Note = nullptr;
    QListWidget* LB_Trend_Rows = nullptr;
    QCheckBox* CB_Trend_Scales = nullptr;
    TrendView* PB_Trend = nullptr;

  private:
    void OnItemChanged(QListWidgetItem* item);
    void ShowSeries();
    void FitList();
    QString RowName(std::size_t item) const;

    const UiTextTable& texts_;
    platform::Prompts& prompts_;
    modbus::TrendStore store_;
    std::vector<modbus::TrendRow> rows_;      // the list's items, in order
    std::vector<QString> mnemonics_, units_;  // of the list's items
};

}  // namespace tessel
