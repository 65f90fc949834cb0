// Update over RS232: picks the port and the parts, then starts Ser_4810_Update.
#include "device_update/SerialUpdateDialog.h"

#include <iterator>
#include <string>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>

#include "app/AppState.h"
#include "app/LastPort.h"
#include "device_update/ExeName.h"
#include "device_update/FirmwareImage.h"
#include "device_update/PortAccessMessage.h"
#include "device_update/UpdatePreflight.h"
#include "device_update/UpdaterCommandLine.h"
#include "localisation/FillText.h"
#include "outputs/RecoveredConfiguration.h"
#include "platform/ActionGuard.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/PrivateFile.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"
#include "serial_updater/OutcomeLine.h"
#include "serial_updater/OutcomeText.h"
#include "serial_updater/UpdateArguments.h"
#include "widgets/EnterMovesFocus.h"

namespace tessel {
namespace {

// "Read from device" stands between Cancel and Next, this far right of Cancel.
constexpr int kReadButtonShift = 109;
// The outcome of an update stands under the options, the dialog made as high as it needs.
constexpr int kOutcomeLeft = 16;
constexpr int kOutcomeTop = 192;
constexpr int kOutcomeWidth = kUpdateClientWidth - 2 * kOutcomeLeft;
constexpr int kOutcomeBottomGap = 46;  // to the client's foot: the bottom panel and a gap
constexpr QColor kFailureColour{255, 0, 0};
constexpr QColor kDoneColour{0, 128, 0};

// The outcome that the updater handed on in its last outcome line; nothing when it ran to no end
// of its own, or said none.
std::optional<updater::SequenceOutcome> OutcomeOf(const platform::ProgramOutcome& ended) {
    if (!ended.Exited()) return std::nullopt;
    return updater::FindOutcome(ended.standardOutput);
}

// The open list shows each port by its whole label, the adapter's maker and product or that no
// hardware is behind it; the field, which has room for a name, shows the port's name.
class PortLabelDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString label = index.data(SerialUpdateDialog::kPortLabelRole).toString();
        if (!label.isEmpty()) option->text = label;
    }
};

}  // namespace

SerialUpdateDialog::SerialUpdateDialog(const AppState& state, platform::Prompts& prompts,
                                       platform::ProgramStarter start, QWidget* parent)
    : SerialUpdateDialog(state, prompts, std::move(start), parent, platform::AvailableSerialPorts,
                         platform::CheckPortAccess) {}

SerialUpdateDialog::SerialUpdateDialog(const AppState& state, platform::Prompts& prompts,
                                       platform::ProgramStarter start, QWidget* parent,
                                       PortLister portLister, PortChecker portChecker)
    : QDialog(parent),
      state_(state),
      prompts_(prompts),
      start_(std::move(start)),
      portLister_(std::move(portLister)),
      portChecker_(std::move(portChecker)) {
    setObjectName("FBootSer");
    frame_ = BuildUpdateFrame(this, QString::fromLatin1(SoftwareCode));
    BuildPage1();
    BuildPage2();
    ApplyTexts();
    ShowPage1();
}

void SerialUpdateDialog::BuildPage1() {
    static constexpr const char* kStepNames[] = {"L_Steps1", "L_Steps2", "L_Steps3", "L_Steps4",
                                                 "L_Steps5"};
    for (std::size_t i = 0; i < L_Steps_.size(); ++i) {
        L_Steps_[i] = AddLabel(this, kStepNames[i]);
        L_Steps_[i]->resize(300, 17);
    }
    CB_Com = new QComboBox(this);
    CB_Com->setObjectName("CB_Com");
    CB_Com->resize(145, 22);
    // A port may also be typed: a pseudo-terminal, a stable name, a device not listed.
    CB_Com->setEditable(true);
    CB_Com->setInsertPolicy(QComboBox::NoInsert);
    // No completion: it would take a first Return on a selected port for itself, not for Next.
    CB_Com->setCompleter(nullptr);
    CB_Com->setItemDelegate(new PortLabelDelegate(CB_Com));
    auto* enterMoves =
        new widgets::EnterMovesFocus([this] { return state_.JumpFieldOnEnter; }, this);
    enterMoves->Watch(CB_Com->lineEdit());
    Btn_COM_List = new QToolButton(this);
    Btn_COM_List->setObjectName("Btn_COM_List");
    Btn_COM_List->resize(26, 26);
    Btn_COM_List->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    platform::ConnectGuarded(Btn_COM_List, &QToolButton::clicked, this, prompts_,
                             [this] { RefreshPortList(); });

    AddPage1Buttons(frame_);
    platform::ConnectGuarded(frame_.Btn_Cancel, &QPushButton::clicked, this, prompts_,
                             [this] { reject(); });
    platform::ConnectGuarded(frame_.Btn_Next, &QPushButton::clicked, this, prompts_,
                             [this] { GoToUpdatePage(); });
    // Between Cancel and Next, in their row and in the Tab order.
    Btn_Read = new QPushButton(frame_.P_Button);
    Btn_Read->setObjectName("Btn_Read");
    Btn_Read->setGeometry(frame_.Btn_Cancel->geometry().translated(kReadButtonShift, 0));
    setTabOrder(frame_.Btn_Cancel, Btn_Read);
    setTabOrder(Btn_Read, frame_.Btn_Next);
    platform::ConnectGuarded(Btn_Read, &QPushButton::clicked, this, prompts_,
                             [this] { ReadFromDevice(); });
}

void SerialUpdateDialog::BuildPage2() {
    page2_ = BuildOptionsPage(this, frame_);
    L_Outcome = AddLabel(this, "L_Outcome");
    L_Outcome->setWordWrap(true);
    L_Outcome->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    L_Outcome->hide();
    platform::ConnectGuarded(page2_.Btn_Update, &QPushButton::clicked, this, prompts_,
                             [this] { StartUpdater(); });
    platform::ConnectGuarded(page2_.Btn_Back, &QPushButton::clicked, this, prompts_,
                             [this] { ChoosePortAgain(); });
}

void SerialUpdateDialog::ApplyTexts() {
    auto t = [this](Text text) { return platform::Q(state_.T(text)); };
    setWindowTitle(t(Text::SerialTitle));
    frame_.title.L_SW_Desc->setText(t(Text::SerialDescription));
    static constexpr Text kSteps[] = {Text::SerialStepsIntro, Text::SerialStepTurnOff,
                                      Text::SerialStepBootMode, Text::SerialStepSelectPort,
                                      Text::SerialStepTurnOn};
    static_assert(std::size(kSteps) == std::tuple_size_v<decltype(L_Steps_)>);
    for (std::size_t i = 0; i < L_Steps_.size(); ++i) L_Steps_[i]->setText(t(kSteps[i]));
    Btn_COM_List->setToolTip(t(Text::RefreshPortsHint));
    page2_.L_Options->setText(t(Text::SerialOptions));
    page2_.CB_Firmware->setText(t(Text::SerialFirmware));
    page2_.CB_Read_Firm->setText(t(Text::SerialReadFirmware));
    page2_.CB_Conf->setText(t(Text::SerialConfiguration));
    page2_.CB_Read_Conf->setText(t(Text::SerialReadConfiguration));
    frame_.Btn_Cancel->setText(t(Text::SerialCancel));
    frame_.Btn_Next->setText(t(Text::SerialNext));
    Btn_Read->setText(t(Text::ReadFromDevice));
    Btn_Read->setToolTip(t(Text::ReadFromDeviceHint));
    page2_.Btn_Update->setText(t(Text::SerialExecute));
    CB_Com->setToolTip(t(Text::PortListHint));
    frame_.Btn_Cancel->setToolTip(t(Text::SerialCancelHint));
    frame_.Btn_Next->setToolTip(t(Text::SerialNextHint));
    page2_.CB_Firmware->setToolTip(t(Text::SerialFirmwareHint));
    page2_.CB_Read_Firm->setToolTip(t(Text::SerialReadFirmwareHint));
    page2_.CB_Conf->setToolTip(t(Text::SerialConfigurationHint));
    page2_.CB_Read_Conf->setToolTip(t(Text::SerialReadConfigurationHint));
    page2_.Btn_Update->setToolTip(t(Text::SerialExecuteHint));
    page2_.Btn_Back->setText(t(Text::UpdateBack));
    page2_.Btn_Back->setToolTip(t(Text::UpdateBackHint));
}

void SerialUpdateDialog::showEvent(QShowEvent* event) {
    readFolder_.reset();
    FillControls();
    QDialog::showEvent(event);
}

void SerialUpdateDialog::FillControls() {
    CB_Com->clear();  // every showing proposes the port chosen last again
    RefreshPortList();
    ShowPage1();
}

std::vector<platform::PortInfo> SerialUpdateDialog::EnumPorts() const {
    auto ports = portLister_();
    platform::SortPorts(ports);
    return ports;
}

QString SerialUpdateDialog::PortLabel(const platform::PortInfo& port, const UiTextTable& texts) {
    const QString said = port.kind == platform::PortInfo::Kind::NoHardware
                             ? platform::Q(texts[Text::PortNoHardware])
                             : port.description;
    return said.isEmpty() ? port.name : port.name + QStringLiteral(" (") + said + u')';
}

// The port chosen before the refresh when it is still listed; else the one the user chose last,
// listed or still there to be typed; else the first.
void SerialUpdateDialog::RefreshPortList() {
    const QString before = CB_Com->count() > 0 ? ChosenPortLocation() : QString();
    CB_Com->clear();
    for (const auto& port : EnumPorts()) {
        CB_Com->addItem(port.name, port.systemLocation);
        CB_Com->setItemData(CB_Com->count() - 1, PortLabel(port, state_.UiTexts), kPortLabelRole);
        CB_Com->setItemData(CB_Com->count() - 1, port.systemLocation, Qt::ToolTipRole);
    }
    CB_Com->setCurrentIndex(CB_Com->count() > 0 ? 0 : -1);
    const QString last = platform::Q(ReadLastPort(state_.SettingsFolder()));
    if (const int kept = CB_Com->findData(before); !before.isEmpty() && kept >= 0) {
        CB_Com->setCurrentIndex(kept);
    } else if (const int listed = CB_Com->findData(last); !last.isEmpty() && listed >= 0) {
        CB_Com->setCurrentIndex(listed);
    } else if (!last.isEmpty() && platform::FileExists(platform::PathFromUtf8(platform::S(last)))) {
        CB_Com->setEditText(last);
    }
    // The names of the adapters are long: the open list is as wide as its longest entry.
    CB_Com->view()->setMinimumWidth(CB_Com->view()->sizeHintForColumn(0) + 8);
}

// The port the updater is started on is proposed at the next showing, also in a later run. A
// port that cannot be kept is said once per run; the update goes on.
void SerialUpdateDialog::RememberPort(const std::string& port) {
    try {
        WriteLastPort(state_.SettingsFolder(), port);
    } catch (const platform::FileError& e) {
        if (std::exchange(portNotKeptTold_, true)) return;
        prompts_.Error(this, platform::Q(FillText(state_.T(Text::LastPortNotKept), {e.what()})));
    }
}

void SerialUpdateDialog::ShowPage1() {
    ShowAt(L_Steps_[0], 16, 75);
    ShowAt(L_Steps_[1], 36, 93);
    ShowAt(L_Steps_[2], 36, 112);
    ShowAt(L_Steps_[3], 36, 131);
    ShowAt(L_Steps_[4], 36, 176);
    ShowAt(CB_Com, 54, 151);
    ShowAt(Btn_COM_List, 209, 148);
    SwitchToPage1(frame_, page2_);
    HideOutcome();
    // Reading only: there is no next page, and the read takes Next's place (and Return).
    Btn_Read->move(readOnly_ ? frame_.Btn_Next->pos()
                             : frame_.Btn_Cancel->pos() + QPoint(kReadButtonShift, 0));
    Btn_Read->show();
    frame_.Btn_Next->setVisible(!readOnly_);
    Btn_Read->setDefault(readOnly_);
}

void SerialUpdateDialog::ShowPage2() {
    for (QLabel* l : L_Steps_) l->hide();
    CB_Com->hide();
    Btn_COM_List->hide();
    Btn_Read->hide();
    SwitchToPage2(frame_, page2_);
}

void SerialUpdateDialog::GoToUpdatePage() {
    if (readOnly_) return;
    if (CB_Com->currentText().trimmed().isEmpty()) {
        prompts_.Error(this, platform::Q(state_.T(Text::SelectComPort)));
        return;
    }
    ShowPage2();
}

QString SerialUpdateDialog::ChosenPortLocation() const {
    const QString shown = CB_Com->currentText();
    const int listed = CB_Com->findText(shown, Qt::MatchExactly);
    if (listed >= 0) return CB_Com->itemData(listed).toString();
    return platform::TypedPortLocation(shown);
}

void SerialUpdateDialog::ChoosePortAgain() {
    ShowPage1();
    CB_Com->setFocus(Qt::OtherFocusReason);
    CB_Com->lineEdit()->selectAll();
}

bool SerialUpdateDialog::PortOpens(const std::string& device) {
    const platform::PortAccess access = portChecker_(device);
    const std::string message =
        PortAccessMessage(access, device, platform::CurrentUserName(), state_.UiTexts);
    if (message.empty()) return true;
    prompts_.Error(this, platform::Q(message));
    // A port that is not there, or is no serial device, is chosen again on page 1.
    if (access.outcome == platform::PortAccess::Missing ||
        access.outcome == platform::PortAccess::NotADevice)
        ChoosePortAgain();
    return false;
}

// Starts the updater; the dialog stays on page 2 while it runs and afterwards. A port that this
// user may not open, or a program or image that is not there, is reported instead, and nothing
// starts.
void SerialUpdateDialog::StartUpdater() {
    platform::RunGuarded(prompts_, this, [this] {
        const std::string port = platform::S(ChosenPortLocation());
        const std::string line =
            BuildUpdaterCommandLine(port, Options(), state_.MasterDir, state_.Active.Folder());
        if (!PortOpens(port)) return;
        const std::filesystem::path updater = UpdaterProgram();
        if (!AllThere(UpdateNeeds(updater, Text::SerialUpdaterMissing,
                                  state_.MasterDir / kSerialFirmwareImage, state_.Active.Folder(),
                                  Options())))
            return;
        RememberPort(port);
        HideOutcome();
        StartUpdaterProgram(updater, line, [this, updater](const platform::ProgramOutcome& ended) {
            TellUnusualEnding(ended, updater);
            ShowUpdateOutcome(ended);
        });
    });
}

std::filesystem::path SerialUpdateDialog::UpdaterProgram() const {
    return platform::PathFromUtf8(
        platform::S(FindProgram(state_.ProgramDirs(), "Ser_4810_Update")));
}

bool SerialUpdateDialog::AllThere(const std::vector<NeededFile>& needs) {
    const std::string missing = FirstUnusableFile(needs, state_.UiTexts);
    if (missing.empty()) return true;
    prompts_.Error(this, platform::Q(missing));
    return false;
}

void SerialUpdateDialog::StartUpdaterProgram(const std::filesystem::path& updater,
                                             const std::string& line,
                                             platform::ProgramEnded ended) {
    PassLanguage();
    start_(platform::Q(platform::PathToUtf8(updater)), platform::Q(line),
           [this, ended = std::move(ended)](const platform::ProgramOutcome& outcome) {
               platform::RunGuarded(prompts_, this, [&] { ended(outcome); });
           });
}

void SerialUpdateDialog::TellUnusualEnding(const platform::ProgramOutcome& outcome,
                                           const std::filesystem::path& updater) {
    const std::string message =
        ProgramEndingMessage(outcome, updater, Text::SerialUpdaterMissing, state_.UiTexts);
    if (!message.empty()) prompts_.Error(this, platform::Q(message));
}

// The language file is handed over in the environment, which the started program inherits; its
// command line stays as scripts know it.
void SerialUpdateDialog::PassLanguage() const {
    const auto file = FindLanguageFile(state_.LanguageDirs(), state_.UiTexts.language + ".lng");
    if (file)
        qputenv(updater::kLanguageFileVariable,
                QByteArray::fromStdString(platform::PathToUtf8(*file)));
    else
        qunsetenv(updater::kLanguageFileVariable);
}

void SerialUpdateDialog::ShowUpdateOutcome(const platform::ProgramOutcome& ended) {
    if (!ended.Exited()) return;
    if (const auto outcome = OutcomeOf(ended)) {
        ShowOutcomeText(updater::ReasonText(*outcome, state_.UiTexts),
                        !updater::Succeeded(*outcome));
    } else {
        ShowOutcomeText(
            FillText(state_.T(Text::UpdaterSaidNothing), {std::to_string(ended.exitCode)}), true);
    }
}

void SerialUpdateDialog::ShowOutcomeText(const std::string& text, bool failure) {
    QPalette palette = L_Outcome->palette();
    palette.setColor(QPalette::WindowText, failure ? kFailureColour : kDoneColour);
    L_Outcome->setPalette(palette);
    L_Outcome->setText(platform::Q(text));
    const int height = L_Outcome->heightForWidth(kOutcomeWidth);
    L_Outcome->setGeometry(kOutcomeLeft, kOutcomeTop, kOutcomeWidth, height);
    L_Outcome->show();
    SetClientHeight(this, frame_, kOutcomeTop + height + kOutcomeBottomGap);
}

void SerialUpdateDialog::HideOutcome() {
    L_Outcome->hide();
    L_Outcome->clear();
    SetClientHeight(this, frame_, kUpdateClientHeight);
}

int SerialUpdateDialog::ExecForReading() {
    readOnly_ = true;
    const int result = exec();
    readOnly_ = false;
    return result;
}

// One folder per configurator: two of them reading at the same moment must not empty each other's.
std::filesystem::path SerialUpdateDialog::ReadFolder() const {
    return state_.ProjectsDir.parent_path() /
           (".read-from-device-" + std::to_string(platform::ProcessId()));
}

// The updater's read mode, with the port checked first as for an update. What it leaves in the
// read folder is a whole configuration or nothing (the updater's window said why).
void SerialUpdateDialog::ReadFromDevice() {
    platform::RunGuarded(prompts_, this, [this] {
        if (CB_Com->currentText().trimmed().isEmpty()) {
            prompts_.Error(this, platform::Q(state_.T(Text::SelectComPort)));
            return;
        }
        const std::string port = platform::S(ChosenPortLocation());
        const std::filesystem::path folder = ReadFolder();
        const std::string line = BuildReaderCommandLine(port, folder);
        if (!PortOpens(port)) return;
        const std::filesystem::path updater = UpdaterProgram();
        if (!AllThere({{updater, NeededFile::Use::Run, Text::SerialUpdaterMissing}})) return;
        RememberPort(port);
        // A folder left by an earlier read that was never named.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        StartUpdaterProgram(updater, line, [this, updater, folder](const auto& outcome) {
            TakeWhatWasRead(outcome, updater, folder);
        });
    });
}

void SerialUpdateDialog::TakeWhatWasRead(const platform::ProgramOutcome& ended,
                                         const std::filesystem::path& updater,
                                         const std::filesystem::path& folder) {
    const std::string unusual =
        ProgramEndingMessage(ended, updater, Text::SerialUpdaterMissing, state_.UiTexts);
    const auto outcome = OutcomeOf(ended);
    const bool read = outcome ? updater::Succeeded(*outcome) : ended.Exited();
    if (!read || !outputs::HoldsConfiguration(folder)) {
        // A read stopped or failed leaves no folder, whatever it had put there.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::string told = unusual;
        if (told.empty() && outcome && !updater::Succeeded(*outcome))
            told = updater::ReasonText(*outcome, state_.UiTexts);
        prompts_.Error(this,
                       platform::Q(told.empty() ? state_.T(Text::NothingReadFromDevice) : told));
        return;
    }
    readFolder_ = folder;
    accept();
}

}  // namespace tessel
