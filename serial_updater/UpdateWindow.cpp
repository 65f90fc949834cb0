// The updater's window: the update sequence on a thread of its own, its status lines and outcome.
#include "serial_updater/UpdateWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <iostream>

#include "localisation/FillText.h"
#include "outputs/ImageDecoder.h"
#include "outputs/RecoveredConfiguration.h"
#include "platform/Paths.h"
#include "serial_updater/BootWorker.h"
#include "serial_updater/OutcomeLine.h"
#include "serial_updater/OutcomeText.h"
#include "serial_updater/ReadSequence.h"

namespace updater {
namespace {

using tessel::Text;

constexpr char Caption[] = "CX4810 Serial Update";
constexpr char kVersionText[] = "Ver. 1.100";
constexpr char kNothingToDo[] = "Error!!! No update must do into device.";
constexpr QSize kStatusPanelSize{402, 322};
constexpr QSize kServicePanelSize{442, 237};
// The status lines and their captions, one row each from kFirstRow, kRowPitch apart.
constexpr int kFirstRow = 44;
constexpr int kRowPitch = 28;
constexpr int kStatusLeft = 120;
constexpr int kStatusRight = 386;
// A note beside a status line keeps this far from the line's text.
constexpr int kNoteGap = 12;
constexpr QColor kNoteColour{96, 96, 96};
constexpr QColor kDoneColour{0, 128, 0};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Plain text format keeps a character such as < in a message from being taken for markup. The
// parent owns the label.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect where) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(where);
    return label;
}

void SetColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

}  // namespace

// What the sequence's thread hands back when it has ended.
struct UpdateWindow::Ended {
    SequenceOutcome outcome;
    std::unique_ptr<BootWorker> worker;
};

// The sequence's front end on its own thread: every change goes to the window as a queued call,
// taken up by the window's event loop in the order sent. A call still queued when the window goes
// is dropped with it.
class UpdateWindow::QueuedFront final : public SequenceFront {
  public:
    explicit QueuedFront(UpdateWindow& window) : window_(window) {}

    void ShowStatus(int init_status, int firmware_status, int project_status) override {
        Post([=](UpdateWindow& w) { w.ShowStatus(init_status, firmware_status, project_status); });
    }
    void ResetProgress() override {
        Post([](UpdateWindow& w) { w.GPB->setValue(0); });
    }
    void ShowProgress(const TransferProgress& progress) override {
        Post([progress](UpdateWindow& w) { w.ShowProgress(progress); });
    }
    bool StopRequested() override { return window_.stop_requested_.load(); }

  private:
    template <typename Change>
    void Post(Change change) {
        UpdateWindow* window = &window_;
        QMetaObject::invokeMethod(
            window, [window, change] { change(*window); }, Qt::QueuedConnection);
    }

    UpdateWindow& window_;
};

UpdateWindow::UpdateWindow(const std::vector<std::string>& arguments,
                           const tessel::UiTextTable& texts, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                          Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      options_(ReadOptions(arguments)),
      texts_(texts),
      autoclose_(qEnvironmentVariable(kAutocloseVariable) == "1") {
    setObjectName("FUpdate");
    setWindowTitle(Caption);
    BuildControls();
}

UpdateWindow::~UpdateWindow() {
    stop_requested_.store(true);
    if (sequence_.joinable()) sequence_.join();
}

void UpdateWindow::BuildControls() {
    Panel_Auto = new QWidget(this);
    Panel_Auto->setObjectName("Panel_Auto");
    Panel_Auto->setGeometry(QRect(QPoint(0, 0), kStatusPanelSize));
    L_Port = MakeLabel(Panel_Auto, "L_Port", {}, {16, 4, 270, 16});
    auto* version = MakeLabel(Panel_Auto, "L_Version", kVersionText, {292, 4, 102, 16});
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    L_Folder = MakeLabel(Panel_Auto, "L_Folder", {}, {16, 20, 370, 16});
    BuildStatusLines();
    GPB = new QProgressBar(Panel_Auto);
    GPB->setObjectName("GPB");
    GPB->setRange(0, 100);
    GPB->setGeometry(16, kFirstRow + 3 * kRowPitch + 10, 370, 22);
    L_Reason = MakeLabel(Panel_Auto, "L_Reason", {}, {16, GPB->geometry().bottom() + 6, 370, 118});
    L_Reason->setWordWrap(true);
    L_Reason->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Btn_Close = new QPushButton(Q(texts_[Text::UpdaterCloseButton]), Panel_Auto);
    Btn_Close->setObjectName("Btn_Close");
    Btn_Close->setGeometry(306, kStatusPanelSize.height() - 34, 80, 26);
    connect(Btn_Close, &QPushButton::clicked, this, &QWidget::close);
    NameThePlaces();

    Panel_Button = new QWidget(this);
    Panel_Button->setObjectName("Panel_Button");
    Panel_Button->setGeometry(QRect(QPoint(0, 0), kServicePanelSize));

    T_Avvio_Auto = new QTimer(this);
    T_Avvio_Auto->setObjectName("T_Avvio_Auto");
    T_Avvio_Auto->setInterval(kSequenceStartDelay);
    T_Avvio_Auto->setSingleShot(true);
    connect(T_Avvio_Auto, &QTimer::timeout, this, &UpdateWindow::RunSequence);
}

void UpdateWindow::BuildStatusLines() {
    const char* captions[][2] = {{"L_Init_Caption", "INIT :"},
                                 {"L_Firm_Caption", "FIRMWARE :"},
                                 {"L_Proj_Caption", "PROJECT :"}};
    const char* lines[] = {"LInit", "LFirm", "LProj"};
    QLabel* status[3] = {};
    for (int row = 0; row < 3; ++row) {
        const int top = kFirstRow + row * kRowPitch;
        MakeLabel(Panel_Auto, captions[row][0], captions[row][1], {16, top, 100, 20});
        status[row] = MakeLabel(Panel_Auto, lines[row], {},
                                {kStatusLeft, top, kStatusRight - kStatusLeft, 20});
        QFont font = status[row]->font();
        font.setBold(true);
        status[row]->setFont(font);
    }
    LInit = status[0];
    LFirm = status[1];
    LProj = status[2];
    L_Firm_Note = MakeLabel(Panel_Auto, "L_Firm_Note", {}, LFirm->geometry());
    L_Proj_Note = MakeLabel(Panel_Auto, "L_Proj_Note", {}, LProj->geometry());
    for (QLabel* note : {L_Firm_Note, L_Proj_Note}) {
        SetColour(note, kNoteColour);
        note->hide();
    }
}

// The port and the folder the command line names, the whole path in the tip when it is cut.
void UpdateWindow::NameThePlaces() {
    const std::string& folder =
        options_.readConfiguration ? options_.readFolder : options_.projectFolder;
    L_Port->setText(Q(tessel::FillText(texts_[Text::UpdaterPortLabel], {options_.portDevice})));
    const QString named = Q(tessel::FillText(texts_[Text::UpdaterFolderLabel], {folder}));
    L_Folder->setText(
        L_Folder->fontMetrics().elidedText(named, Qt::ElideMiddle, L_Folder->width()));
    L_Folder->setToolTip(named);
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

void UpdateWindow::RequestStop() {
    stop_requested_.store(true);
    close_pending_ = true;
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
        if (!outcome_ && T_Avvio_Auto->isActive()) EndWithoutRun();
        event->accept();
        return;
    }
    // The window stays until the sequence has stopped: its thread still hands changes to it.
    event->ignore();
    if (stop_requested_.load() || close_pending_) return;  // already on its way
    const bool stop = askToStop_ ? askToStop_(this) : [this] {
        QMessageBox box(QMessageBox::Question, Caption, Q(texts_[Text::UpdaterStopQuestion]),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }();
    if (!stop) return;
    close_pending_ = true;
    stop_requested_.store(true);
    if (!running_) close();  // the sequence ended while the question was open
}

// ---- what is shown ---------------------------------------------------------------------------

void UpdateWindow::ShowLine(StatusLine line, QLabel* label, int code) {
    auto look = StatusOf(line, code);
    int& shown = shown_[static_cast<int>(line)];
    if (!look || shown == code) return;
    shown = code;
    label->setText(QString::fromUtf8(look->Text.data(), static_cast<int>(look->Text.size())));
    SetColour(label, QColor(look->Colour.Red, look->Colour.Green, look->Colour.Blue));
    std::cout << LineName(line) << ": " << look->Text << std::endl;
}

void UpdateWindow::ShowStatus(int init_status, int firmware_status, int project_status) {
    ShowLine(StatusLine::Init, LInit, init_status);
    ShowLine(StatusLine::Firmware, LFirm, firmware_status);
    ShowLine(StatusLine::Project, LProj, project_status);
}

void UpdateWindow::ShowProgress(const TransferProgress& progress) {
    GPB->setValue(ProgressPercent(progress.address, progress.start, progress.end));
    std::string notice = RetryNotice(progress.address, progress.retrying, texts_);
    if (notice.empty() && !progress.ended && progress.sinceProgress >= kQuietNotice)
        notice = WaitingNotice(progress.address, texts_);
    ShowReason(notice, false);
}

// Right after the status line's own text, in the room the line leaves.
void UpdateWindow::ShowNote(QLabel* status, QLabel* note, const std::string& text) {
    note->setVisible(!text.empty());
    if (text.empty()) return;
    const int left =
        status->x() + status->fontMetrics().horizontalAdvance(status->text()) + kNoteGap;
    note->setGeometry(left, status->y(), kStatusRight - left, status->height());
    note->setText(Q(text));
}

void UpdateWindow::ShowReason(const std::string& text, bool failure) {
    SetColour(L_Reason, failure ? QColor(Red.Red, Red.Green, Red.Blue)
                                : palette().color(QPalette::WindowText));
    L_Reason->setText(Q(text));
    L_Reason->setToolTip(Q(text));
}

void UpdateWindow::ShowOutcome(const SequenceOutcome& outcome) {
    ShowNote(LFirm, L_Firm_Note, NotRunNote(outcome.firmware, texts_));
    ShowNote(LProj, L_Proj_Note, NotRunNote(outcome.configuration, texts_));
    const bool failed = FirstFailure(outcome) != nullptr;
    ShowReason(ReasonText(outcome, texts_), failed);
    if (!failed) SetColour(L_Reason, kDoneColour);
}

int UpdateWindow::ExitStatus() const {
    if (!options_.hasArguments) return 0;
    return outcome_ ? updater::ExitStatus(*outcome_) : 4;
}

// ---- the sequence ---------------------------------------------------------------------------

void UpdateWindow::RunSequence() {
    T_Avvio_Auto->stop();
    if (running_ || outcome_) return;
    running_ = true;
    sequence_ = std::thread([this] {
        QueuedFront front(*this);
        auto ended = std::make_shared<Ended>(options_.readConfiguration ? ReadIntoFolder(front)
                                                                        : Update(front));
        QMetaObject::invokeMethod(
            this, [this, ended] { EndSequence(*ended); }, Qt::QueuedConnection);
    });
}

UpdateWindow::Ended UpdateWindow::Update(SequenceFront& front) const {
    SequenceResult result = RunUpdateSequence(options_, front);
    return {std::move(result.outcome), std::move(result.Worker)};
}

// The read mode: the configuration the device holds becomes the folder of the command line,
// whole or not at all; a stopped read leaves none.
UpdateWindow::Ended UpdateWindow::ReadIntoFolder(SequenceFront& front) const {
    const auto imageLength = [](std::span<const std::uint8_t> first_block) {
        return static_cast<std::uint32_t>(
            tessel::outputs::ImageLength(first_block, kConfigurationRegion.Size()));
    };
    const auto folder = tessel::platform::PathFromUtf8(options_.readFolder);
    SequenceOutcome refused;
    refused.mode = SequenceOutcome::Mode::Read;
    refused.port = options_.portDevice;
    refused.device.kind = OutcomeKind::NotReached;
    PartOutcome& part = refused.configuration;
    part = {PartName::Configuration, OutcomeKind::FolderRefused, Step::Read};
    part.path = options_.readFolder;
    try {
        tessel::outputs::CheckRecoveryTarget(folder, {});
    } catch (const std::exception& why) {
        front.ShowStatus(kInitWaiting, kPartNotUsed, kPartError);
        part.detail = why.what();
        return {refused, nullptr};
    }
    ReadResult result = RunReadSequence({options_.portDevice, imageLength, 0}, front);
    PartOutcome& read = result.outcome.configuration;
    if (read.kind == OutcomeKind::Read && front.StopRequested()) {
        read = {PartName::Configuration, OutcomeKind::Stopped, Step::Read};
    } else if (read.kind == OutcomeKind::Read) {
        read.path = options_.readFolder;
        try {
            tessel::outputs::WriteRecoveredConfiguration(result.configurationBytes, folder, {});
        } catch (const tessel::outputs::ImageDecodeError& notImage) {
            front.ShowStatus(kInitOk, kPartNotUsed, kPartErrorAfterRead);
            read = {PartName::Configuration, OutcomeKind::NotAnImage, Step::Read};
            read.detail = notImage.what();
        } catch (const std::exception& failed) {
            front.ShowStatus(kInitOk, kPartNotUsed, kPartError);
            read.kind = OutcomeKind::FolderRefused;
            read.detail = failed.what();
        }
    }
    return {std::move(result.outcome), std::move(result.Worker)};
}

void UpdateWindow::EndSequence(Ended& ended) {
    if (sequence_.joinable()) sequence_.join();
    running_ = false;
    worker_ = std::move(ended.worker);
    outcome_ = std::move(ended.outcome);
    ShowOutcome(*outcome_);
    PrintOutcome();
    emit SequenceEnded();
    if (close_pending_ || autoclose_ || stop_requested_.load()) close();
}

void UpdateWindow::EndWithoutRun() {
    T_Avvio_Auto->stop();
    SequenceOutcome stopped;
    stopped.mode =
        options_.readConfiguration ? SequenceOutcome::Mode::Read : SequenceOutcome::Mode::Update;
    stopped.port = options_.portDevice;
    stopped.device = {PartName::Device, OutcomeKind::Stopped, Step::Check};
    for (auto [part, asked] :
         {std::pair{&stopped.firmware, options_.doFirmware},
          std::pair{&stopped.configuration, options_.doProject || options_.readConfiguration}}) {
        part->kind = asked ? OutcomeKind::NotReached : OutcomeKind::NotAsked;
    }
    outcome_ = stopped;
    PrintOutcome();
}

// The outcome for the program that started the updater, and its reason for the engineer's log.
void UpdateWindow::PrintOutcome() const {
    std::cout << FormatOutcomeLine(*outcome_) << std::endl;
    if (FirstFailure(*outcome_))
        std::cerr << "Ser_4810_Update: " << ReasonText(*outcome_, tessel::BuiltInTexts())
                  << std::endl;
}

}  // namespace updater
