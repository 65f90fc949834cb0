// Live: the register map of the open configuration on the device, read and written over Modbus
// TCP while the engineer watches.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QDialog>
#include <QTimer>

#include "modbus/LiveMap.h"
#include "modbus/LivePoller.h"

class QAction;
class QLabel;
class QMenu;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;

namespace tessel {

class ActiveConfiguration;
class LiveCheckPage;
class LiveImagePage;
class LiveRecorder;
class LiveTrendPage;
class LiveTableModel;
struct UiTextTable;
namespace platform {
class Prompts;
}

// The device's address and port (from ParGen.xml, editable), Connect and Disconnect, the poll
// interval, the Modbus Read and Modbus Write tables with what the device holds, and a status
// line. The polls run in a worker thread: the window never waits for the device. Nothing of the
// configuration is written here.
class LiveDialog : public QDialog {
    Q_OBJECT
  public:
    LiveDialog(const UiTextTable& texts, const ActiveConfiguration& active,
               platform::Prompts& prompts, QWidget* parent = nullptr);
    ~LiveDialog() override;

    void ApplyTexts();
    // Reads the map of the open configuration; an address typed earlier stays while the
    // configuration and its saved address are the same. False (the reason shown) when a file
    // cannot be read.
    bool LoadFromFiles();
    // Fills the tables, then shows the window modally; polling ends when it closes.
    int exec() override;

    // Starts polling at the typed address; a host or port that is not one is refused in a box.
    void Connect();
    // Stops polling at once, also while a request waits for an answer.
    void Disconnect();
    bool IsPolling() const { return poller_ != nullptr; }
    // The Write table's typed value sent once more; sent on every poll, or no longer.
    void SendAgain(int row);
    void SetSendEveryPoll(int row, bool every);
    // "Show as": the row's register shown as `type` in its table from now on, kept in
    // values.xml (a file that cannot be written is reported and nothing changes). Hex, bin and
    // bit drop the register's scale and offset; a 32-bit type needs a register after the row's.
    void ShowAs(modbus::MapTable table, int row, const project::ValueType& type);
    // The waits of the next connection: the connection's, and the reply's, which the field beside
    // the poll interval shows and the user may change (tests shorten both).
    void SetTimeouts(modbus::Timeouts timeouts);

    // The last poll shown (none before the first).
    const modbus::LiveSnapshot* LastSnapshot() const { return last_.get(); }
    LiveTableModel& ReadTable() { return *readModel_; }
    LiveTableModel& WriteTable() { return *writeModel_; }
    LiveImagePage& ImagePage() { return *TS_Live_Image; }
    LiveCheckPage& CheckPage() { return *TS_Live_Check; }
    LiveTrendPage& TrendPage() { return *TS_Live_Trend; }
    LiveRecorder& Recorder() { return *P_Record; }

    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QLabel* L_Host = nullptr;
    QLabel* L_Port = nullptr;
    QLabel* L_Interval = nullptr;
    QLabel* L_Timeout = nullptr;
    QLineEdit* E_Host = nullptr;
    QLineEdit* E_Port = nullptr;
    QSpinBox* SE_Interval = nullptr;
    QSpinBox* SE_Timeout = nullptr;  // the reply time-out of the next connection, in ms
    QPushButton* Btn_Connect = nullptr;
    QPushButton* Btn_Close = nullptr;
    QTabWidget* PC_Live = nullptr;
    QWidget* TS_Live_Read = nullptr;
    QWidget* TS_Live_Write = nullptr;
    LiveImagePage* TS_Live_Image = nullptr;
    LiveCheckPage* TS_Live_Check = nullptr;
    LiveTrendPage* TS_Live_Trend = nullptr;
    LiveRecorder* P_Record = nullptr;
    QLabel* L_Read_Kind = nullptr;
    QLabel* L_Write_Kind = nullptr;
    QTableView* TV_Read = nullptr;
    QTableView* TV_Write = nullptr;
    QLabel* L_Status = nullptr;

  signals:
    // A poll's snapshot reached the tables.
    void SnapshotShown();

  protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QWidget* BuildConnectionBar();
    QWidget* BuildPage(const char* name, QLabel*& note, QTableView*& view, LiveTableModel* model);
    void ConnectTables();
    void ShowSnapshot(std::shared_ptr<const modbus::LiveSnapshot> snapshot);
    void ShowTime();
    void ShowStatus();
    void ShowPollingControls();
    // The context menu of a table: Send Again and Send on Every Poll in the Write table, "Show
    // as" in both.
    void ShowTableMenu(QTableView& view, const QPoint& at);
    std::map<const QAction*, project::ValueType> AddShowAsMenu(QMenu& menu,
                                                               const modbus::LiveRow& row);
    // The device refused function 16 for `row`: asks whether two function-6 writes may take its
    // place for this connection.
    void OfferSplitWrites(std::size_t row);
    void ApplyColumnWidths(QTableView& view);
    // The Write table's current cell is the Send cell of its row.
    void KeepCurrentInSendColumn();

    const UiTextTable& texts_;
    const ActiveConfiguration& active_;
    platform::Prompts& prompts_;
    LiveTableModel* readModel_ = nullptr;
    LiveTableModel* writeModel_ = nullptr;
    modbus::LiveMap map_;
    modbus::Timeouts timeouts_;
    std::unique_ptr<modbus::LivePoller> poller_;
    std::string endpoint_;  // host:port being polled
    // Snapshots of an earlier connection, still on their way, are dropped.
    std::uint64_t connection_ = 0;
    // This connection has asked already whether to write 32-bit values with function 6.
    bool splitAsked_ = false;
    std::shared_ptr<const modbus::LiveSnapshot> last_;
    QTimer clock_;  // ages, change marks and the next attempt's countdown
    // What the address fields were last filled with, for which configuration.
    std::filesystem::path filledFolder_;
    std::string filledHost_, filledPort_;
    bool filledForShowing_ = false;
};

}  // namespace tessel
