// The PROFIBUS page of the Live window: the bytes the master exchanges, as the polled registers
// fill them through the map's high and low bytes.
#pragma once
#include <memory>

#include <QWidget>

#include "modbus/LiveMap.h"
#include "modbus/LivePoller.h"

class QLabel;
class QTableView;

namespace tessel {

class ProfibusImageModel;
struct UiTextTable;

// A line on what the page shows, over the grid of Set Access's Byte Map (one row per byte, the
// rows that fill it) with the value of each input and output byte (ProfibusImageModel).
class LiveImagePage : public QWidget {
    Q_OBJECT
  public:
    explicit LiveImagePage(const UiTextTable& texts, QWidget* parent = nullptr);

    void ApplyTexts();
    void SetMap(const modbus::LiveMap& map);
    void ShowSnapshot(std::shared_ptr<const modbus::LiveSnapshot> snapshot);
    ProfibusImageModel& Model() { return *model_; }

    QLabel* L_Image_Note = nullptr;
    QTableView* TV_Image = nullptr;

  private:
    void ApplyColumnWidths();

    const UiTextTable& texts_;
    ProfibusImageModel* model_ = nullptr;
};

}  // namespace tessel
