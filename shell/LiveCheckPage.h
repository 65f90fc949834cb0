// The Loop Check page of the Live window: a check box per row, "seen at the PLC", ticked once the
// row's value has arrived where the PLC expects it; each tick is kept in loopcheck.xml.
#pragma once
#include <filesystem>
#include <memory>

#include <QWidget>

#include "modbus/LiveMap.h"
#include "modbus/LivePoller.h"

class QLabel;
class QLineEdit;
class QTableView;

namespace tessel {

class LoopCheckModel;
struct UiTextTable;
namespace platform {
class Prompts;
}

// The name of whoever checks (typed once; it stays while the configurator runs), a line on what
// the page does, and the rows of both tables with their values (LoopCheckModel). Ticking a row
// keeps its value, the time and the name; clearing asks first. The file is read again and
// written atomically at each change; one that cannot be read is named on the page and never
// written over, and its boxes cannot be changed.
class LiveCheckPage : public QWidget {
    Q_OBJECT
  public:
    LiveCheckPage(const UiTextTable& texts, platform::Prompts& prompts, QWidget* parent = nullptr);

    void ApplyTexts();
    // The rows of `map` and the loop check kept in `folder`.
    void SetMap(const modbus::LiveMap& map, const std::filesystem::path& folder);
    void ShowSnapshot(std::shared_ptr<const modbus::LiveSnapshot> snapshot);
    // Ticks (saves a check) or clears the row's box, as a click on it does.
    void SetSeen(int row, bool seen);
    LoopCheckModel& Model() { return *model_; }

    QLabel* L_Checked_By = nullptr;
    QLineEdit* E_Checked_By = nullptr;
    QLabel* L_Check_Note = nullptr;
    QTableView* TV_Check = nullptr;

  private:
    void Tick(int row);
    void Clear(int row);
    // The name to keep with a check; none (the user told why) when there is none to keep.
    std::optional<std::string> CheckerName();
    void ShowNote();
    void ApplyColumnWidths();

    const UiTextTable& texts_;
    platform::Prompts& prompts_;
    LoopCheckModel* model_ = nullptr;
    std::filesystem::path folder_;
    std::string refusal_;  // why loopcheck.xml could not be read; empty when it was
};

}  // namespace tessel
