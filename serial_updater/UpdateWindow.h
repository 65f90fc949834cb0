// The updater's window: the update sequence on a thread of its own, its status lines and outcome.
#pragma once
#include <QWidget>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "localisation/UiTexts.h"
#include "serial_updater/Outcome.h"
#include "serial_updater/UpdateArguments.h"
#include "serial_updater/UpdateSequence.h"
#include "serial_updater/UpdateStatus.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace updater {

inline constexpr std::chrono::milliseconds kSequenceStartDelay{300};
// A try that has waited this long for the device is said to wait, so that the bar never stands
// still without a word.
inline constexpr std::chrono::milliseconds kQuietNotice{2000};

// Set to "1" (tests, scripts), the window closes itself when it has nothing more to do: after the
// sequence, right after showing the empty service panel, and the "nothing to do" box
// dismisses itself.
inline constexpr char kAutocloseVariable[] = "TESSEL_UPDATER_AUTOCLOSE";

// The updater's window: reads the command line, runs the whole update (UpdateSequence), or in its
// read mode the read of the device's configuration (ReadSequence), by itself once it is shown, on
// a thread of its own, and shows what the sequence hands it through queued calls: three status
// lines (each change is also one line on standard output, such as "FIRMWARE: Write in
// Progress..."), a progress bar with a line under it that says when blocks are tried again, and
// at the end the outcome in words, with "will not run" beside a part that an earlier failure
// kept from running. The outcome is also one line on standard output ("OUTCOME: ...",
// OutcomeLine.h), and the program's exit status once the window is closed.
class UpdateWindow : public QWidget {
    Q_OBJECT

  public:
    explicit UpdateWindow(const std::vector<std::string>& arguments,
                          const tessel::UiTextTable& texts = tessel::BuiltInTexts(),
                          QWidget* parent = nullptr);
    ~UpdateWindow() override;

    // Sets the window up for its command line. False when there is nothing to update: the error
    // box has been shown and the program is to end.
    bool PrepareForArguments();
    // Starts the whole update on the sequence's thread: device check, firmware, configuration,
    // each with its read-back; in the read mode the device check and the read of the
    // configuration into its folder. SequenceEnded follows when it has ended.
    void RunSequence();
    // Sets the three status lines from their codes and logs each change.
    void ShowStatus(int init_status, int firmware_status, int project_status);
    // The bar, and under it whether the block under way is tried again or awaited.
    void ShowProgress(const TransferProgress& progress);
    // What the window shows of an outcome: the reason line, "will not run" beside the parts not
    // reached.
    void ShowOutcome(const SequenceOutcome& outcome);

    // Ends the program soon and cleanly (SIGTERM, SIGINT): a running sequence stops where it is,
    // its transfer is abandoned and no read-back file, whole or partial, is left behind.
    void RequestStop();

    const UpdateArguments& Options() const { return options_; }
    bool SequenceRunning() const { return running_; }
    // The outcome once the sequence has ended (or the window was closed before it began).
    const std::optional<SequenceOutcome>& Outcome() const { return outcome_; }
    // The program's exit status: the outcome's (ExitStatus), 0 for the empty service window.
    int ExitStatus() const;

    // Asked before the user's Escape, Close or close box stops an update under way; true stops it.
    using StopQuestion = std::function<bool(QWidget* parent)>;
    // The question is a box with Yes and No (No the default) unless tests answer it.
    void SetStopQuestion(StopQuestion ask) { askToStop_ = std::move(ask); }

  signals:
    void SequenceEnded();

  protected:
    // Escape closes the window as its close box does.
    void keyPressEvent(QKeyEvent* event) override;
    // Once the update has ended the window closes at once. While it runs the user is asked
    // first: Yes stops it as RequestStop does, and the window closes when it has stopped.
    void closeEvent(QCloseEvent* event) override;

  private:
    class QueuedFront;
    struct Ended;

    void BuildControls();
    void BuildStatusLines();
    void NameThePlaces();
    void ShowLine(StatusLine line, QLabel* label, int code);
    void ShowNote(QLabel* status, QLabel* note, const std::string& text);
    void ShowReason(const std::string& text, bool failure);
    // On the sequence's thread: the update, or the read into the folder.
    Ended Update(SequenceFront& front) const;
    Ended ReadIntoFolder(SequenceFront& front) const;
    void EndSequence(Ended& ended);
    // The window closed before the sequence began: stopped before the device was checked.
    void EndWithoutRun();
    void PrintOutcome() const;

    UpdateArguments options_;
    tessel::UiTextTable texts_;
    bool autoclose_ = false;
    bool running_ = false;
    bool close_pending_ = false;
    std::atomic<bool> stop_requested_{false};
    int shown_[3] = {-1, -1, -1};
    StopQuestion askToStop_;
    std::optional<SequenceOutcome> outcome_;

    QWidget* Panel_Auto = nullptr;
    QWidget* Panel_Button = nullptr;
    QLabel* L_Port = nullptr;
    QLabel* L_Folder = nullptr;
    QLabel* LInit = nullptr;
    QLabel* LFirm = nullptr;
    QLabel* LProj = nullptr;
    QLabel* L_Firm_Note = nullptr;
    QLabel* L_Proj_Note = nullptr;
    QProgressBar* GPB = nullptr;
    QLabel* L_Reason = nullptr;  // what is going on, and at the end what happened
    QPushButton* Btn_Close = nullptr;
    QTimer* T_Avvio_Auto = nullptr;
    std::unique_ptr<BootWorker> worker_;  // kept after the sequence: it holds the port
    std::thread sequence_;                // last: joined before the rest goes
};

}  // namespace updater
