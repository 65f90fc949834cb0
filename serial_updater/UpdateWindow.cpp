// The updater's window and its update sequence: device check, firmware, configuration.
#include "serial_updater/UpdateWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <iostream>
#include <thread>

#include "outputs/ImageDecoder.h"
#include "outputs/RecoveredConfiguration.h"
#include "platform/Paths.h"
#include "serial_updater/BootWorker.h"
#include "serial_updater/ReadSequence.h"

namespace updater {
namespace {

// Drives the updater from a one-shot start timer: the command line selects the empty service
// panel, an update or a read into a folder. The sequence calls back into the window to show status
// codes, pause and follow a transfer, and these waits pump Qt's events so that the window keeps
// painting. A close request can therefore arrive inside the sequence's own call stack; it sets
// stop_requested_, which the waits poll, and EndSequence closes the window once the sequence has
// returned. following_ borrows the worker during a transfer, and worker_ owns it afterwards.
constexpr char Caption[] = "CX4810 Serial Update";
constexpr char kVersionText[] = "Ver. 1.100";
constexpr char kNothingToDo[] = "Error!!! No update must do into device.";
// Ends in a colon and a space because the text of the refusal is appended to it.
constexpr char kNoImage[] = "The device holds no configuration image: ";
constexpr char kStopQuestion[] =
    "The device is still being worked on. Stop now?\n\nAn update stopped part of the way must be "
    "run again in full.";
constexpr QSize kStatusPanelSize{402, 162};
constexpr QSize kServicePanelSize{442, 237};

// Plain text format keeps a character such as < in a message from being taken for markup. The
// parent owns the label.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect where) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(where);
    return label;
}

// The box that asks before an update under way is stopped; No is the default.
bool AskToStop(QWidget* parent) {
    QMessageBox box(QMessageBox::Question, Caption, kStopQuestion,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    // Escape or the box's own close button counts as No, so the work goes on unless Yes is chosen.
    return box.exec() == QMessageBox::Yes;
}

}  // namespace

// CustomizeWindowHint drops the default title bar hints, so the title and the close box have to be
// requested by name.
UpdateWindow::UpdateWindow(const std::vector<std::string>& arguments, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                          Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      options_(ReadOptions(arguments)),
      autoclose_(qEnvironmentVariable(kAutocloseVariable) == "1") {
    setObjectName("FUpdate");
    setWindowTitle(Caption);
    BuildControls();
}

// Defaulted here, where BootWorker.h is included, because deleting through worker_ needs the
// complete type.
UpdateWindow::~UpdateWindow() = default;

// Both panels lie at the origin, one over the other; PrepareForArguments hides the one that is not
// wanted. The timers are only configured here and started later.
void UpdateWindow::BuildControls() {
    Panel_Auto = new QWidget(this);
    Panel_Auto->setObjectName("Panel_Auto");
    Panel_Auto->setGeometry(QRect(QPoint(0, 0), kStatusPanelSize));
    MakeLabel(Panel_Auto, "L_Init_Caption", "INIT :", {16, 24, 100, 20});
    MakeLabel(Panel_Auto, "L_Firm_Caption", "FIRMWARE :", {16, 52, 100, 20});
    MakeLabel(Panel_Auto, "L_Proj_Caption", "PROJECT :", {16, 80, 100, 20});
    LInit = MakeLabel(Panel_Auto, "LInit", "", {120, 24, 266, 20});
    LFirm = MakeLabel(Panel_Auto, "LFirm", "", {120, 52, 266, 20});
    LProj = MakeLabel(Panel_Auto, "LProj", "", {120, 80, 266, 20});
    for (QLabel* line : {LInit, LFirm, LProj}) {
        QFont font = line->font();
        font.setBold(true);
        line->setFont(font);
    }
    auto* version = MakeLabel(Panel_Auto, "L_Version", kVersionText, {292, 4, 102, 16});
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    GPB = new QProgressBar(Panel_Auto);
    GPB->setObjectName("GPB");
    // Matches the 0 to 100 that ProgressPercent returns.
    GPB->setRange(0, 100);
    GPB->setGeometry(16, 118, 370, 22);
    L_Reason = MakeLabel(Panel_Auto, "L_Reason", "", {16, 142, 370, 18});
    QPalette reason_palette = L_Reason->palette();
    reason_palette.setColor(QPalette::WindowText, QColor(Red.Red, Red.Green, Red.Blue));
    L_Reason->setPalette(reason_palette);

    Panel_Button = new QWidget(this);
    Panel_Button->setObjectName("Panel_Button");
    Panel_Button->setGeometry(QRect(QPoint(0, 0), kServicePanelSize));

    T_Avvio_Auto = new QTimer(this);
    T_Avvio_Auto->setObjectName("T_Avvio_Auto");
    T_Avvio_Auto->setInterval(kSequenceStartDelay);
    connect(T_Avvio_Auto, &QTimer::timeout, this, &UpdateWindow::OnStartTimer);
    T_Auto = new QTimer(this);
    T_Auto->setObjectName("T_Auto");
    T_Auto->setInterval(kProgressInterval);
    connect(T_Auto, &QTimer::timeout, this, &UpdateWindow::OnProgressTimer);
}

bool UpdateWindow::PrepareForArguments() {
    if (!options_.hasArguments) {
        Panel_Auto->hide();
        setFixedSize(kServicePanelSize);
        // The zero delay lets the close happen in the event loop, after the caller has shown the
        // window.
        if (autoclose_) QTimer::singleShot(0, this, &QWidget::close);
    } else if (options_.doFirmware || options_.doProject || options_.readConfiguration) {
        Panel_Button->hide();
        setFixedSize(kStatusPanelSize);
        GPB->setValue(0);
        T_Avvio_Auto->start();
    } else {
        std::cout << kNothingToDo << std::endl;
        QMessageBox box(QMessageBox::Critical, Caption, kNothingToDo, QMessageBox::Ok, this);
        // Queued before exec, which blocks: the box's own event loop then runs the timer and
        // dismisses it.
        if (autoclose_) QTimer::singleShot(0, &box, &QMessageBox::accept);
        box.exec();
        return false;
    }
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Needs the fixed size set above, since rect() supplies half the window's extent. A 402 by
        // 162 window has its centre at (200, 80), so on an available area of 1920 by 1040 at the
        // origin, centred at (959, 519), it moves to (759, 439).
        move(screen->availableGeometry().center() - rect().center());
    }
    return true;
}

void UpdateWindow::OnStartTimer() {
    // Has to stop first: the timer repeats, and the sequence pumps events, so a later tick would
    // start a second sequence inside the first.
    T_Avvio_Auto->stop();
    RunSequence();
}

// Runs on each tick and also directly from FollowTransfer. The bar is set before the idle check,
// so the final position is still drawn; stopping T_Auto is what ends FollowTransfer's loop.
void UpdateWindow::OnProgressTimer() {
    if (!following_) return;
    GPB->setValue(ProgressPercent(following_->Address(), following_->StartAddress(),
                                  following_->EndAddress()));
    QCoreApplication::processEvents();
    if (following_->Request() == Idle) T_Auto->stop();
}

void UpdateWindow::RequestStop() {
    // Set before close(), so that closeEvent finds the stop already requested and asks no
    // question. With no sequence running, the window simply closes.
    stop_requested_ = true;
    close();
}

void UpdateWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void UpdateWindow::closeEvent(QCloseEvent* event) {
    if (!running_) {
        event->accept();
        return;
    }
    // The sequence runs inside a timer event; closing under it would pull the window away from a
    // transfer in progress, so the window closes once the sequence has stopped.
    event->ignore();
    if (stop_requested_ || close_pending_) return;  // already on its way
    // The question runs its own event loop on top of the sequence, which cannot go on to its next
    // step until the answer is given.
    if (!(askToStop_ ? askToStop_(this) : AskToStop(this))) return;
    close_pending_ = true;
    stop_requested_ = true;
}

// ---- status lines ---------------------------------------------------------------------------

void UpdateWindow::ShowLine(StatusLine line, QLabel* label, int code) {
    auto look = StatusOf(line, code);
    int& shown = shown_[static_cast<int>(line)];
    // A code the line does not use leaves the old text standing, and a repeated code prints
    // nothing, so the log holds one line per change. shown_ starts at -1, which lets code 0
    // through the first time.
    if (!look || shown == code) return;
    shown = code;
    label->setText(QString::fromUtf8(look->Text.data(), static_cast<int>(look->Text.size())));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     QColor(look->Colour.Red, look->Colour.Green, look->Colour.Blue));
    label->setPalette(palette);
    std::cout << LineName(line) << ": " << look->Text << std::endl;
}

// Under the bar, shortened to its width (the whole text in its tip), and in the log.
void UpdateWindow::ShowReason(const std::string& reason) {
    const QString text = QString::fromStdString(reason);
    L_Reason->setText(L_Reason->fontMetrics().elidedText(text, Qt::ElideMiddle, L_Reason->width()));
    L_Reason->setToolTip(text);
    std::cerr << "Ser_4810_Update: " << reason << std::endl;
}

void UpdateWindow::ShowStatus(int init_status, int firmware_status, int project_status) {
    ShowLine(StatusLine::Init, LInit, init_status);
    ShowLine(StatusLine::Firmware, LFirm, firmware_status);
    ShowLine(StatusLine::Project, LProj, project_status);
    // Paints at once, but also delivers waiting input, so a close request may be handled before
    // this returns.
    QCoreApplication::processEvents();
}

// ---- the sequence ---------------------------------------------------------------------------

void UpdateWindow::RunSequence() {
    running_ = true;
    if (options_.readConfiguration) {
        ReadIntoFolder();
    } else {
        SequenceResult result = RunUpdateSequence(options_, *this);
        // Moves only the worker out; the reason in the result remains readable below.
        KeepWorker(std::move(result.Worker), result.Device, result.PortError);
        if (!result.Reason.empty()) ShowReason(result.Reason);
    }
    EndSequence();
}

void UpdateWindow::KeepWorker(std::unique_ptr<BootWorker> worker, DeviceResult device,
                              const std::string& port_error) {
    // Cleared so that a late progress tick returns early instead of reading a worker the sequence
    // has finished with.
    following_ = nullptr;
    worker_ = std::move(worker);
    // The window only says "Device Not Found"; the reason goes to the engineer's log.
    if (device == DeviceResult::NotFound)
        std::cerr << "Ser_4810_Update: " << port_error << std::endl;
}

// The read mode: the configuration the device holds becomes the folder of the command line,
// whole or not at all. What the device holds and the folder is refused for shows under the bar.
void UpdateWindow::ReadIntoFolder() {
    const auto imageLength = [](std::span<const std::uint8_t> first_block) {
        return static_cast<std::uint32_t>(
            tessel::outputs::ImageLength(first_block, kConfigurationRegion.Size()));
    };
    const auto folder = tessel::platform::PathFromUtf8(options_.readFolder);
    try {
        // Checked before the port is used, so an unsuitable folder ends the read without any
        // exchange with the device.
        tessel::outputs::CheckRecoveryTarget(folder, {});
    } catch (const std::exception& refused) {
        ShowStatus(kInitWaiting, kPartNotUsed, kPartError);
        ShowReason(refused.what());
        return;
    }
    ReadResult result = RunReadSequence({options_.portDevice, imageLength, 0}, *this);
    // Comes before the outcome is examined, so the worker is kept on every path below.
    KeepWorker(std::move(result.Worker), result.Device, result.PortError);
    if (result.Configuration == PartResult::NotAnImage) {
        ShowReason(std::string(kNoImage) + result.Refusal);
        return;
    }
    // A stop requested as late as the end of a successful read still leaves the folder unwritten.
    if (result.Configuration != PartResult::Ok || stop_requested_) return;
    try {
        tessel::outputs::WriteRecoveredConfiguration(result.configurationBytes, folder, {});
    } catch (const tessel::outputs::ImageDecodeError& refused) {
        // Passing back the codes already shown makes ShowLine skip the first two lines, so only
        // the project line changes. Bytes that cannot be decoded get the code for an error after
        // reading; other failures, such as one in writing the folder, get the plain error code.
        ShowStatus(shown_[0], shown_[1], kPartErrorAfterRead);
        ShowReason(std::string(kNoImage) + refused.what());
    } catch (const std::exception& failed) {
        ShowStatus(shown_[0], shown_[1], kPartError);
        ShowReason(failed.what());
    }
}

void UpdateWindow::ResetProgress() {
    GPB->setValue(0);
}

// The sequence's waits keep the window alive; each ends early when a stop was asked for.
void UpdateWindow::FollowTransfer(const BootWorker& worker, TransferKind) {
    // Set before the timer starts, since a tick without a worker does nothing. The worker is
    // borrowed and must outlive this call. The loop ends when OnProgressTimer stops the timer on
    // an idle worker, or when a stop is requested.
    following_ = &worker;
    T_Auto->start();
    while (T_Auto->isActive() && !stop_requested_) {
        QCoreApplication::processEvents();
        // The end is taken up at once, not at the progress timer's next tick.
        if (worker.Request() == Idle)
            OnProgressTimer();
        else
            std::this_thread::sleep_for(kWaitSlice);
    }
    // On a stop the transfer may not be idle yet, so the timer is still active and has to be
    // stopped here.
    if (stop_requested_) T_Auto->stop();
}

// Sleeps in slices of at most 10 ms, so a stop is noticed quickly. A pause of 25 ms takes slices
// of about 10, 10 and 5 ms; one of zero returns without pumping events.
void UpdateWindow::Pause(std::chrono::milliseconds time) {
    auto until = std::chrono::steady_clock::now() + time;
    for (auto now = std::chrono::steady_clock::now(); now < until && !stop_requested_;
         now = std::chrono::steady_clock::now()) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(kWaitSlice, until - now));
    }
}

void UpdateWindow::EndSequence() {
    // Cleared before close(), because closeEvent ignores the request while running_ is set.
    running_ = false;
    if (close_pending_ || autoclose_ || stop_requested_) close();
}

}  // namespace updater
