// Update over Ethernet: checks the device with a ping, writes Lanflash.xml and starts the
// maker's Ethernet updater.
#include "device_update/EthernetUpdateDialog.h"

#include <initializer_list>

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

#include "app/AppState.h"
#include "device_update/ExeName.h"
#include "device_update/FirmwareImage.h"
#include "device_update/LanflashFile.h"
#include "device_update/UpdatePreflight.h"
#include "localisation/FillText.h"
#include "platform/ActionGuard.h"
#include "platform/HostAddress.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"

namespace tessel {
namespace {

// The constructor builds the widgets of both pages once; changing pages only places, shows or
// hides them. Each showing passes through showEvent to FillControls, which goes back to page 1 and
// drops the earlier ping result. PingDevice runs the echoes through PingUntilAnswered and
// PingReply, which leave the latest outcome in ping_, and turns it into pingAnswered.
// GoToUpdatePage opens page 2 only while pingAnswered is true. There StartUpdater writes the job
// file from the address fields and the ticked options before it starts the program.
const QColor kFoundColour(0, 128, 0);
const QColor kNotFoundColour(255, 0, 0);
// The fields are 45 wide and stand 56 apart, which leaves gaps of 11 for the dots: the first field
// ends at 80, its dot covers 83 to 89 and the next field begins at 91.
constexpr int kFieldLefts[] = {35, 91, 147, 203};
constexpr int kDotLefts[] = {83, 139, 195};

}  // namespace

PingClock SystemPingClock() {
    return {[] {
                // The steady clock counts from an arbitrary moment, so a value means something
                // only as a difference from another, which is how PingUntilAnswered uses it.
                return std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now().time_since_epoch());
            },
            [](std::chrono::milliseconds pause) {
                // The sleep blocks the window's own thread, so the events that piled up are
                // handled right after it. Key presses and clicks are held back, not dropped: they
                // arrive once the normal event loop runs again.
                QThread::msleep(static_cast<unsigned long>(pause.count()));
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }};
}

EthernetUpdateDialog::EthernetUpdateDialog(const AppState& state, platform::Prompts& prompts,
                                           platform::ProgramStarter start, QWidget* parent,
                                           std::unique_ptr<platform::IcmpEcho> echo,
                                           PingClock clock)
    : QDialog(parent),
      state_(state),
      prompts_(prompts),
      start_(std::move(start)),
      echo_(std::move(echo)),
      clock_(std::move(clock)) {
    setObjectName("FBootTCP");
    // The order matters: both pages are built into this frame, ApplyTexts writes to widgets of
    // both pages, and ShowPage1 needs them all to exist.
    frame_ = BuildUpdateFrame(this, QString::fromLatin1(SoftwareCode));
    BuildPage1();
    BuildPage2();
    ApplyTexts();
    ShowPage1();
}

void EthernetUpdateDialog::BuildPage1() {
    static constexpr const char* kFieldNames[] = {"E_IP1", "E_IP2", "E_IP3", "E_IP4"};
    L_IP_Address = AddLabel(this, "L_IP_Address");
    L_IP_Address->resize(318, 17);
    for (std::size_t i = 0; i < E_IP_.size(); ++i) {
        E_IP_[i] = new QLineEdit(QStringLiteral("0"), this);
        E_IP_[i]->setObjectName(kFieldNames[i]);
        E_IP_[i]->resize(45, 24);
        // Lets eventFilter see the keys before the field does, which is what makes a typed dot
        // jump to the next field.
        E_IP_[i]->installEventFilter(this);
    }
    for (QLabel*& dot : dots_) {
        dot = AddLabel(this, "L_Dot");
        dot->setText(QStringLiteral("."));
        dot->resize(6, 17);
    }
    L_Ping = AddLabel(this, "L_Ping");
    L_Ping->resize(318, 17);
    Btn_Ping = new QPushButton(this);
    Btn_Ping->setObjectName("Btn_Ping");
    // In a QDialog a push button is otherwise a candidate for the default button, and Return could
    // then start a ping instead of pressing Next.
    Btn_Ping->setAutoDefault(false);
    Btn_Ping->resize(100, 28);
    LPing = AddLabel(this, "LPing");
    LPing->resize(190, 17);
    platform::ConnectGuarded(Btn_Ping, &QPushButton::clicked, this, prompts_,
                             [this] { PingDevice(); });

    AddPage1Buttons(frame_);
    platform::ConnectGuarded(frame_.Btn_Cancel, &QPushButton::clicked, this, prompts_,
                             [this] { reject(); });
    platform::ConnectGuarded(frame_.Btn_Next, &QPushButton::clicked, this, prompts_,
                             [this] { GoToUpdatePage(); });
}

void EthernetUpdateDialog::BuildPage2() {
    page2_ = BuildOptionsPage(this, frame_);
    platform::ConnectGuarded(page2_.Btn_Update, &QPushButton::clicked, this, prompts_,
                             [this] { StartUpdater(); });
    platform::ConnectGuarded(page2_.Btn_Back, &QPushButton::clicked, this, prompts_, [this] {
        // Going back keeps the typed address and the ping result, unlike a new showing, which runs
        // FillControls.
        ShowPage1();
        E_IP_[0]->setFocus(Qt::OtherFocusReason);
    });
}

// Sets the texts that depend on the language alone. LPing and L_IP_Address are left out:
// ShowPingResult and FillControls write them, so they follow a language change only when those run
// again.
void EthernetUpdateDialog::ApplyTexts() {
    auto t = [this](Text text) { return platform::Q(state_.T(text)); };
    setWindowTitle(t(Text::EthernetTitle));
    frame_.title.L_SW_Desc->setText(t(Text::EthernetTitle));
    L_Ping->setText(t(Text::EthernetCheckLabel));
    Btn_Ping->setText(t(Text::PingButton));
    frame_.Btn_Cancel->setText(t(Text::EthernetCancel));
    frame_.Btn_Next->setText(t(Text::EthernetNext));
    page2_.L_Options->setText(t(Text::EthernetOptions));
    page2_.CB_Firmware->setText(t(Text::EthernetFirmware));
    page2_.CB_Read_Firm->setText(t(Text::EthernetReadFirmware));
    page2_.CB_Conf->setText(t(Text::EthernetConfiguration));
    page2_.CB_Read_Conf->setText(t(Text::EthernetReadConfiguration));
    page2_.Btn_Update->setText(t(Text::EthernetExecute));
    static constexpr Text kOctetHints[] = {Text::EthernetOctet1Hint, Text::EthernetOctet2Hint,
                                           Text::EthernetOctet3Hint, Text::EthernetOctet4Hint};
    for (std::size_t i = 0; i < E_IP_.size(); ++i) E_IP_[i]->setToolTip(t(kOctetHints[i]));
    Btn_Ping->setToolTip(t(Text::PingHint));
    frame_.Btn_Cancel->setToolTip(t(Text::EthernetCancelHint));
    frame_.Btn_Next->setToolTip(t(Text::EthernetNextHint));
    page2_.CB_Firmware->setToolTip(t(Text::EthernetFirmwareHint));
    page2_.CB_Read_Firm->setToolTip(t(Text::EthernetReadFirmwareHint));
    page2_.CB_Conf->setToolTip(t(Text::EthernetConfigurationHint));
    page2_.CB_Read_Conf->setToolTip(t(Text::EthernetReadConfigurationHint));
    page2_.Btn_Update->setToolTip(t(Text::EthernetExecuteHint));
    page2_.Btn_Back->setText(t(Text::UpdateBack));
    page2_.Btn_Back->setToolTip(t(Text::UpdateBackHint));
}

void EthernetUpdateDialog::showEvent(QShowEvent* event) {
    FillControls();
    QDialog::showEvent(event);
}

void EthernetUpdateDialog::FillControls() {
    ShowPage1();
    LPing->clear();
    LPing->setToolTip({});
    if (const auto remembered = platform::ParseIpv4(state_.LastIpAddress)) {
        for (std::size_t i = 0; i < E_IP_.size(); ++i)
            E_IP_[i]->setText(QString::number(remembered->Octets[i]));
    }
    L_IP_Address->setText(platform::Q(state_.T(Text::EthernetAddressLabel)) +
                          QStringLiteral(" GX4810"));
    pingAnswered = false;
    confirmedAddress_.reset();
}

void EthernetUpdateDialog::ShowPage1() {
    ShowAt(L_IP_Address, 16, 75);
    for (std::size_t i = 0; i < E_IP_.size(); ++i) ShowAt(E_IP_[i], kFieldLefts[i], 97);
    for (std::size_t i = 0; i < dots_.size(); ++i) ShowAt(dots_[i], kDotLefts[i], 105);
    ShowAt(L_Ping, 16, 136);
    ShowAt(Btn_Ping, 35, 155);
    ShowAt(LPing, 151, 163);
    SwitchToPage1(frame_, page2_);
}

// Hiding the fields does not clear them, so WriteLanflashFile can still read the address from them
// on page 2.
void EthernetUpdateDialog::ShowPage2() {
    for (QWidget* w : E_IP_) w->hide();
    for (QWidget* w : dots_) w->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{L_IP_Address, L_Ping, Btn_Ping, LPing})
        w->hide();
    SwitchToPage2(frame_, page2_);
}

bool EthernetUpdateDialog::DotMovesOn(const QString& typed, QLineEdit* next) {
    if (typed != QStringLiteral(".")) return false;
    // isVisibleTo asks whether the field would show together with the dialog, so the answer does
    // not depend on the dialog being on screen. If the next field cannot take the focus, the dot
    // is still swallowed.
    if (next->isEnabled() && next->isVisibleTo(this)) {
        next->setFocus();
        next->selectAll();  // what is typed next replaces the field's old text
    }
    return true;
}

bool EthernetUpdateDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // A "." typed into one of the first three address fields moves on to the next one.
        for (std::size_t i = 0; i + 1 < E_IP_.size(); ++i) {
            // True swallows the key, so the dot never enters the field; false lets the field
            // handle it as usual. The loop stops at the third field, which keeps i + 1 in range;
            // in the fourth a dot is an ordinary character.
            if (watched == E_IP_[i]) return DotMovesOn(typed, E_IP_[i + 1]);
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString EthernetUpdateDialog::AddressText() const {
    return E_IP_[0]->text() + '.' + E_IP_[1]->text() + '.' + E_IP_[2]->text() + '.' +
           E_IP_[3]->text();
}

void EthernetUpdateDialog::PingReply(std::size_t bytesReceived) {
    ping_ = bytesReceived > 0 ? 1 : 2;
}

// Echoes until two were answered or the bound has passed; ping_ then holds the latest outcome.
void EthernetUpdateDialog::PingUntilAnswered(const std::string& host) {
    const auto started = clock_.now();
    int answered = 0;
    // At least one echo is sent. The bound is tested only between rounds, so the check can outlast
    // it by one echo and its pause.
    do {
        PingReply(echo_->Echo(host, kPingData, platform::kIcmpReceiveTimeout));
        clock_.pause(kPingPause);
        // Answers are counted in total, not in a row: answered, lost, answered ends the loop after
        // the third echo.
        if (ping_ == 1) ++answered;
    } while (answered < kPingAnswersNeeded && clock_.now() - started <= kPingBound);
}

void EthernetUpdateDialog::ShowPingResult(Text text, const QColor& colour) {
    QPalette pal = LPing->palette();
    pal.setColor(QPalette::WindowText, colour);
    LPing->setPalette(pal);
    LPing->setText(platform::Q(state_.T(text)));
}

// The address the ping goes to, in plain decimal ("010" is octet 10). Fields that are no octet
// are passed on as typed, and the echo client refuses them.
std::string EthernetUpdateDialog::PingHost() const {
    const std::string typed = platform::S(AddressText());
    if (const auto address = platform::ParseIpv4(typed)) return address->Text();
    return typed;
}

void EthernetUpdateDialog::PingDevice() {
    pingAnswered = false;
    ping_ = 0;
    // The check can take up to 10 s: the old result gives way to a word that it is running.
    ShowPingResult(Text::PingRunning, palette().color(QPalette::WindowText));
    LPing->setToolTip({});
    LPing->repaint();
    try {
        // The host goes to the echo client as text only: it is parsed there as an IPv4 address.
        PingUntilAnswered(PingHost());
        pingAnswered = ping_ == 1;
        if (pingAnswered)
            ShowPingResult(Text::DeviceFound, kFoundColour);
        else
            ShowPingResult(Text::DeviceNotFound, kNotFoundColour);
    } catch (const platform::IcmpError& e) {
        pingAnswered = false;
        TellPingNotSent(e);
    }
}

// An address that is none asks to check it; anything else keeps the system's reason, with what to
// do, since no address would help.
void EthernetUpdateDialog::TellPingNotSent(const platform::IcmpError& error) {
    if (error.kind() == platform::IcmpError::Kind::NotAnAddress) {
        ShowPingResult(Text::CheckIpAddress, kNotFoundColour);
        return;
    }
    ShowPingResult(Text::PingNotPossible, kNotFoundColour);
    const std::string message =
        error.kind() == platform::IcmpError::Kind::NotPermitted
            ? FillText(state_.T(Text::PingNotPermitted), {error.what()})
            : FillText(state_.T(Text::PingNotSent), {PingHost(), error.what()});
    LPing->setToolTip(platform::Q(message));
    prompts_.Error(this, platform::Q(message));
}

void EthernetUpdateDialog::GoToUpdatePage() {
    if (!pingAnswered) {
        prompts_.Error(this, platform::Q(state_.T(Text::DeviceNotInNetwork)));
        return;
    }
    ShowPage2();
    // Kept as typed, not in the form PingHost sends: "010" stays "010".
    confirmedAddress_ = platform::S(AddressText());
}

void EthernetUpdateDialog::WriteLanflashFile() {
    LanflashParams params;
    params.ipAddress = platform::S(AddressText());
    params.acceptedProtection = state_.Maker.acceptedProtectionEthernet;
    params.options = Options();
    params.masterDir = state_.MasterDir;
    params.activeConfDir = state_.Active.Folder();
    SaveLanflashXml(state_.DataFolder(), params);
}

// Once the Ethernet updater and the ticked images are there: writes the parameter file, then starts
// the Ethernet updater. A file that is missing, or a parameter file that cannot be written, ends
// the action with its error, and the updater is not started.
void EthernetUpdateDialog::StartUpdater() {
    platform::RunGuarded(prompts_, this, [this] {
        const std::filesystem::path updater =
            platform::PathFromUtf8(platform::S(FindProgram(state_.ProgramDirs(), "Lanflash")));
        const auto needs = UpdateNeeds(updater, Text::EthernetUpdaterMissing,
                                       state_.MasterDir / kEthernetFirmwareImage,
                                       state_.Active.Folder(), Options());
        if (const std::string missing = FirstUnusableFile(needs, state_.UiTexts);
            !missing.empty()) {
            prompts_.Error(this, platform::Q(missing));
            return;
        }
        WriteLanflashFile();
        start_(platform::Q(platform::PathToUtf8(updater)), QString(),
               [this, updater](const platform::ProgramOutcome& outcome) {
                   const std::string message = ProgramEndingMessage(
                       outcome, updater, Text::EthernetUpdaterMissing, state_.UiTexts);
                   if (!message.empty()) prompts_.Error(this, platform::Q(message));
               });
    });
}

}  // namespace tessel
