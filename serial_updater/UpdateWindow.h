// The updater's window and its update sequence: device check, firmware, configuration.
#pragma once
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "serial_updater/UpdateArguments.h"
#include "serial_updater/UpdateSequence.h"
#include "serial_updater/UpdateStatus.h"

class QLabel;
class QProgressBar;
class QTimer;

namespace updater {

inline constexpr std::chrono::milliseconds kSequenceStartDelay{300};
inline constexpr std::chrono::milliseconds kProgressInterval{100};
inline constexpr std::chrono::milliseconds kWaitSlice{10};

// Set to "1" (tests, scripts), the window closes itself when it has nothing more to do: after the
// sequence, right after showing the empty service panel, and the "nothing to do" box
// dismisses itself.
inline constexpr char kAutocloseVariable[] = "TESSEL_UPDATER_AUTOCLOSE";

// The updater's window: reads the command line, runs the whole update (UpdateSequence), or in its
// read mode the read of the device's configuration (ReadSequence), by itself once it is shown, and
// shows the outcome in three status lines (each change is also one line on standard output, such as
// "FIRMWARE: Write in Progress...") and a progress bar.
class UpdateWindow : public QWidget, private SequenceFront {
    Q_OBJECT

  public:
    explicit UpdateWindow(const std::vector<std::string>& arguments, QWidget* parent = nullptr);
    ~UpdateWindow() override;

    // Sets the window up for its command line. False when there is nothing to update: the error
    // box has been shown and the program is to end.
    bool PrepareForArguments();
    // The whole update: device check, firmware, configuration, each with its read-back; in the
    // read mode the device check and the read of the configuration into its folder.
    void RunSequence();
    // Sets the three status lines from their codes and paints them at once.
    void ShowStatus(int init_status, int firmware_status, int project_status) override;
    void OnStartTimer();
    void OnProgressTimer();

    // Ends the program soon and cleanly (SIGTERM, SIGINT): a running sequence stops where it is,
    // its transfer is abandoned and no read-back file, whole or partial, is left behind.
    void RequestStop();

    const UpdateArguments& Options() const { return options_; }
    bool SequenceRunning() const { return running_; }

    // Asked before the user's Escape or close box stops an update under way; true stops it.
    using StopQuestion = std::function<bool(QWidget* parent)>;
    // The question is a box with Yes and No (No the default) unless tests answer it.
    void SetStopQuestion(StopQuestion ask) { askToStop_ = std::move(ask); }

  protected:
    // Escape closes the window as its close box does.
    void keyPressEvent(QKeyEvent* event) override;
    // Once the update has ended the window closes at once. While it runs the user is asked
    // first: Yes stops it as RequestStop does, and the window closes when it has stopped.
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildControls();
    void ShowLine(StatusLine line, QLabel* label, int code);
    void ShowReason(const std::string& reason);
    void ReadIntoFolder();
    // Keeps the worker of a finished sequence, which holds the port until the program ends.
    void KeepWorker(std::unique_ptr<BootWorker> worker, DeviceResult device,
                    const std::string& port_error);
    // What the sequence asks of the window: its waits keep the window alive.
    void Pause(std::chrono::milliseconds time) override;
    void ResetProgress() override;
    void FollowTransfer(const BootWorker& worker, TransferKind what) override;
    bool StopRequested() override { return stop_requested_; }
    void EndSequence();

    UpdateArguments options_;
    bool autoclose_ = false;
    bool running_ = false;
    bool close_pending_ = false;
    bool stop_requested_ = false;
    int shown_[3] = {-1, -1, -1};
    StopQuestion askToStop_;

    QWidget* Panel_Auto = nullptr;
    QWidget* Panel_Button = nullptr;
    QLabel* LInit = nullptr;
    QLabel* LFirm = nullptr;
    QLabel* LProj = nullptr;
    QProgressBar* GPB = nullptr;
    QLabel* L_Reason = nullptr;  // why a part was refused for its files
    QTimer* T_Avvio_Auto = nullptr;
    QTimer* T_Auto = nullptr;
    const BootWorker* following_ = nullptr;  // the worker whose transfer the bar shows
    std::unique_ptr<BootWorker> worker_;     // kept after the sequence: it holds the port
};

}  // namespace updater
