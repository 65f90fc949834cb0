// Every window of the configurator in the states an engineer sees, in one language.
#include "WindowTour.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "app/AppState.h"
#include "app/Product.h"
#include "app/UnsavedAtQuit.h"
#include "device_update/EthernetUpdateDialog.h"
#include "device_update/SerialUpdateDialog.h"
#include "editors/CommSettingsDialog.h"
#include "editors/RegisterMapDialog.h"
#include "localisation/FillText.h"
#include "platform/AtomicFile.h"
#include "platform/IcmpEcho.h"
#include "platform/Paths.h"
#include "platform/PortList.h"
#include "platform/QtText.h"
#include "project/Configuration.h"
#include "project/FileFaultText.h"
#include "project/SdoFile.h"
#include "project/ValueDescription.h"
#include "project/ValuesFile.h"
#include "serial_updater/OutcomeLine.h"
#include "serial_updater/OutcomeText.h"
#include "serial_updater/UpdateStatus.h"
#include "serial_updater/UpdateWindow.h"
#include "shell/AboutBox.h"
#include "shell/ApplicationSetup.h"
#include "shell/LiveCheckPage.h"
#include "shell/LiveDialog.h"
#include "shell/LiveTableModel.h"
#include "shell/LiveTrendPage.h"
#include "shell/MainWindow.h"
#include "shell/NewConfigurationDialog.h"
#include "shell/OpenConfigurationDialog.h"
#include "shell/OptionsDialog.h"
#include "shell/UpdateCheck.h"
#include "support/UpdaterEndings.h"
#include "tools/modbussim/TestServer.h"

namespace tessel::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

const fs::path kShippedLanguages = fs::path(TESSEL_SOURCE_DIR) / "assets" / "LANGUAGE";
constexpr const char* kConfiguration = "Plant A - Line 3";
constexpr const char* kMnemonics[] = {"Temperature", "Pressure", "Set point",
                                      "Set point (low word)"};
// What the tour's version server answers: a version newer than the program's, or older.
constexpr const char* kNewerVersion = "VER. 9.999";
constexpr const char* kOlderVersion = "VER. 0.001";

// Echo replies of the tour's ping checks; nothing is ever sent.
class TourEcho final : public platform::IcmpEcho {
  public:
    // Bytes of the next reply; -1 to fail as an address that cannot be used, -2 as a user who may
    // not send ICMP.
    std::function<int()> reply;
    milliseconds now{0};

    std::size_t Echo(const std::string&, std::string_view, milliseconds timeout) override {
        const int bytes = reply();
        using Kind = platform::IcmpError::Kind;
        if (bytes == -1) throw platform::IcmpError(Kind::NotAnAddress, "no such address");
        if (bytes < 0) throw platform::IcmpError(Kind::NotPermitted, "Operation not permitted");
        now += bytes > 0 ? milliseconds(1) : timeout;
        return static_cast<std::size_t>(bytes);
    }
};

// The ports of an engineer's PC: two USB adapters, a built-in port, and one with no hardware.
std::vector<platform::PortInfo> TourPorts() {
    using Kind = platform::PortInfo::Kind;
    return {{"ttyUSB0", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
             "FTDI FT232R USB UART", Kind::Adapter},
            {"ttyUSB1",
             "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0",
             "Prolific Technology Inc. USB-Serial Controller", Kind::Adapter},
            {"ttyS0", "/dev/ttyS0", "", Kind::BuiltIn},
            {"ttyS1", "/dev/ttyS1", "", Kind::NoHardware}};
}

void WriteExampleProject(const fs::path& appDir, const std::string& language) {
    fs::create_directories(appDir / "LANGUAGE");
    for (const auto& entry : fs::directory_iterator(kShippedLanguages))
        fs::copy_file(entry.path(), appDir / "LANGUAGE" / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
    const fs::path project = appDir / "PROJECTS" / kConfiguration;
    fs::create_directories(project);
    project::SdoMap map;
    map.in = {{"0", "0", "1", kMnemonics[0]}, {"1", "2", "3", kMnemonics[1]}};
    map.out = {{"100", "0", "1", kMnemonics[2]}, {"101", "2", "3", kMnemonics[3]}};
    project::WriteSdo(project / "sdo.xml", map);
    // What the values mean: a scaled temperature, a pressure, and a float over two registers.
    project::ValueTable values;
    values.read[0] = {{},
                      0.1,
                      0,
                      "\xC2\xB0"
                      "C",
                      "Outlet, sensor T3"};
    values.read[1] = {{}, 1, 0, "hPa", ""};
    values.write[100] = {*project::ParseValueType("f32"), 1, 0,
                         "\xC2\xB0"
                         "C",
                         ""};
    project::WriteValues(project, values);
    // The device address is loopback: the tour's echo answers it, and no ping ever leaves.
    platform::WriteFileAtomic(appDir / "Tessel.xml",
                              "<Conf_Settings><lastproj><projectname>" +
                                  std::string(kConfiguration) +
                                  "</projectname></lastproj><lastipadd><ipaddress>127.0.0.1"
                                  "</ipaddress></lastipadd><lastlang><language>" +
                                  language + "</language></lastlang></Conf_Settings>");
}

void Settle() {
    QApplication::processEvents();
}

// Visits the window once, or once per page when it has a page control.
void VisitPages(const std::string& name, QWidget& window, bool picture,
                const std::function<void(const TourStop&)>& visit) {
    auto* pages = window.findChild<QTabWidget*>();
    if (!pages || pages->count() < 2) {
        visit({name, window, picture});
        return;
    }
    const int kept = pages->currentIndex();
    for (int i = 0; i < pages->count(); ++i) {
        if (!pages->isTabVisible(i)) continue;
        pages->setCurrentIndex(i);
        Settle();
        visit({name + "-" + pages->widget(i)->objectName().toStdString(), window, picture});
    }
    pages->setCurrentIndex(kept);
}

// Shows a dialog without blocking, lets `prepare` set its state, visits it and hides it again.
void VisitDialog(QDialog& dialog, const std::string& name,
                 const std::function<void(const TourStop&)>& visit,
                 const std::function<void()>& prepare = {}, bool picture = true) {
    dialog.show();
    Settle();
    if (prepare) prepare();
    Settle();
    VisitPages(name, dialog, picture, visit);
    dialog.hide();
    Settle();
}

// Visits the modal window that `ask` opens (a real message box, or Qt's own file dialog), in the
// language in use, and closes it.
void VisitModal(const std::string& name, const std::function<void(const TourStop&)>& visit,
                const std::function<void()>& ask) {
    // A timer of this call alone: should `ask` open nothing, it never fires after the return.
    QTimer whenUp;
    whenUp.setSingleShot(true);
    QObject::connect(&whenUp, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal) return;
        visit({name, *modal, true});
        modal->reject();
    });
    whenUp.start(0);
    ask();
}

}  // namespace

std::vector<std::string> ShippedLanguages() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kShippedLanguages)) {
        if (entry.path().extension() == ".lng") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

WindowTour::WindowTour(const fs::path& appDir, const std::string& language,
                       const std::string& startLanguage)
    : appDir_(appDir) {
    const std::string start = startLanguage.empty() ? language : startLanguage;
    WriteExampleProject(appDir, start);
    SetUpApplication();
    main_ = std::make_unique<MainWindow>(appDir, prompts_);
    main_->SetHttpGet([](const std::string&) { return std::optional<std::string>(kNewerVersion); });
    if (start == language) return;
    main_->show();
    CheckVersion(kNewerVersion);
    SwitchLanguage(language);
}

WindowTour::~WindowTour() = default;

void WindowTour::CheckVersion(const char* version) {
    // The Options dialog's manual check asks the same server.
    main_->SetHttpGet(
        [version](const std::string&) { return std::optional<std::string>(version); });
    main_->OnVersionCheckTimer();
    main_->Timer_Update().stop();
    Settle();
}

// As the user does it: a click on the language's name in Options, Yes to the question, OK.
void WindowTour::SwitchLanguage(const std::string& language) {
    OptionsDialog& options = main_->SoftOptionsDialog();
    options.show();
    Settle();
    const std::vector<std::string>& files = options.Languages();
    const auto at = std::find(files.begin(), files.end(), language + ".lng");
    if (at != files.end()) {
        prompts_.confirmAnswers = {true};
        options.ChooseLanguage(static_cast<int>(at - files.begin()) % kLanguageSlots + 1);
    }
    options.ApplyAndClose();
    main_->ApplyOptions(options.Chosen());
    Settle();
}

QStringList WindowTour::UntranslatedTexts() const {
    // Names, the same in every language (the updater's outcomes name a port and an image).
    QStringList texts = {QString::fromUtf8(kConfiguration),
                         QString::fromStdString(appDir_.string()),
                         QString::fromUtf8(SoftwareCode),
                         QString::fromUtf8(DeviceDescription),
                         QString::fromUtf8(ProgramVersion),
                         QStringLiteral("DX4810"),
                         platform::Q(main_->State().Maker.webHost),
                         main_->windowTitle(),
                         QStringLiteral("GX4810"),
                         QString::fromUtf8(kMessageBoxCaption),
                         QStringLiteral("Auto Baudrate"),
                         QStringLiteral("ParGen.xml"),
                         QStringLiteral("sdo.xml"),
                         QStringLiteral("ttyUSB0"),
                         QStringLiteral("/dev/ttyUSB0"),
                         QStringLiteral("/home/user/MASTER/sim4810.sim"),
                         platform::Q(platform::ShownPath("/home/user/MASTER/sim4810.sim"))};
    for (const platform::PortInfo& port : TourPorts()) {
        texts.append(port.name);
        texts.append(port.description);
    }
    for (const char* mnemonic : kMnemonics) texts.append(QString::fromUtf8(mnemonic));
    // The value types are names, the same in every language.
    for (const std::string& type : project::ValueTypeChoices()) texts.append(platform::Q(type));
    for (const std::string& language : ShippedLanguages())
        texts.append(QString::fromStdString(language));
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok |
                           QMessageBox::Cancel);
    for (QAbstractButton* button : box.buttons()) texts.append(button->text());
    return texts;
}

void WindowTour::Visit(const std::function<void(const TourStop&)>& visit) {
    main_->show();
    Settle();
    // A switch of language has found the newer version already.
    if (!main_->findChild<QLabel*>(QStringLiteral("LL_Update"))->isVisible())
        CheckVersion(kNewerVersion);
    visit({"main-window-new-version", *main_, true});
    CheckVersion(kOlderVersion);
    visit({"main-window", *main_, true});
    CheckVersion(kNewerVersion);
    VisitDialogs(visit);
    VisitLiveWindow(visit);
    VisitUpdateDialogs(visit);
    VisitMessageBoxes(visit);
    VisitUnreadableFiles(visit);
    main_->hide();
    VisitUpdaterWindow(visit);
}

void WindowTour::VisitMessageBoxes(const std::function<void(const TourStop&)>& visit) {
    MainWindow& m = *main_;
    platform::QtPrompts boxes(QString::fromUtf8(kMessageBoxCaption));
    const auto text = [&m](Text name) { return platform::Q(m.State().T(name)); };
    VisitModal("question", visit, [&] { boxes.Confirm(&m, text(Text::DropChangesQuestion)); });
    VisitModal("error", visit, [&] { boxes.Error(&m, text(Text::ProjectNotValid)); });
    // What the start says of folders it cannot write into.
    VisitModal("folders-not-writable", visit, [&] {
        const std::vector<FolderProblem> problems = {
            {Text::SettingsFileLabel, "/home/user/.config/Tessel_ModbusTCPs_PROFIBUS",
             "Not a directory"},
            {Text::ConfigurationsLabel,
             "/home/user/.local/share/Tessel_ModbusTCPs_PROFIBUS/PROJECTS", "Permission denied"}};
        boxes.Error(&m, platform::Q(DescribeUnwritableFolders(problems, m.State().UiTexts)));
    });
    // Set Communication's question before it saves byte counts that leave rows of the map
    // outside the exchanged data, asked by a dialog with real boxes; No returns to the count.
    CommSettingsDialog parGen(m.State().UiTexts, m.State().Active, boxes, &m);
    parGen.show();
    Settle();
    parGen.findChild<QLineEdit*>(QStringLiteral("E_B_IN_PROFI_Slave"))
        ->setText(QStringLiteral("2"));
    VisitModal("set-communication-rows-outside", visit, [&] { parGen.SaveAndClose(); });
    parGen.hide();
    VisitModal("error-nothing-read", visit,
               [&] { boxes.Error(&m, text(Text::NothingReadFromDevice)); });
    // What the serial dialog names before anything is sent: an image that is not there.
    VisitModal("error-firmware-missing", visit, [&] {
        const std::string master = platform::ShownPath(m.State().MasterDir / "sim4810.sim");
        boxes.Error(&m, platform::Q(FillText(m.State().T(Text::FirmwareImageMissing),
                                             {master, "No such file or directory"})));
    });
    // A ping that this user may not send: the system's reason and what to do.
    VisitModal("error-ping-not-permitted", visit, [&] {
        boxes.Error(&m, platform::Q(FillText(m.State().T(Text::PingNotPermitted),
                                             {"Operation not permitted"})));
    });
    // Cancel on a configuration read from a device asks before it is dropped.
    VisitModal("read-configuration-drop-question", visit, [&] {
        boxes.Confirm(&m.NewProjectDialog(), text(Text::DropReadConfigurationQuestion));
    });
    // A read from a device that does not answer, as the serial dialog tells it.
    VisitModal("error-read-no-answer", visit, [&] {
        updater::SequenceOutcome silent;
        silent.mode = updater::SequenceOutcome::Mode::Read;
        silent.port = "/dev/ttyUSB0";
        silent.device = {updater::PartName::Device, updater::OutcomeKind::NoAnswer,
                         updater::Step::Check, updater::kProtectionAddress, 1};
        silent.configuration.kind = updater::OutcomeKind::NotReached;
        boxes.Error(&m, platform::Q(updater::ReasonText(silent, m.State().UiTexts)));
    });
    // The report's prompts: where to write it, and whether to replace a file that is there.
    VisitModal("report-save-as", visit, [&] {
        boxes.SaveFileName(&m, QString::fromStdString(m.State().Active.Folder().string()),
                           QStringLiteral("PDF (*.pdf);;HTML (*.html *.htm)"));
    });
    VisitModal("report-replace-question", visit,
               [&] { boxes.Confirm(&m, text(Text::OverwriteFileQuestion)); });
    // The check before Update Device: the example has no ParGen.xml, which it warns about.
    VisitModal("update-device-warnings", visit, [&] {
        ConfirmConfigurationCheck(project::ReadConfiguration(m.State().Active.Folder()),
                                  m.State().UiTexts, boxes, &m);
    });
    // A project file refused for what it holds: the file, the line and what to do. It lies in a
    // configuration of its own, so that the example stays as it was for the other stops.
    VisitModal("error-file-refused", visit, [&] {
        const fs::path folder = appDir_ / "PROJECTS" / "Plant B";
        fs::create_directories(folder);
        platform::WriteFileAtomic(folder / "ParGen.xml",
                                  "<GeneralParameter>\n<Device_Type>1</Device_Type>\n"
                                  "<Device_Type>0</Device_Type>\n</GeneralParameter>");
        const project::Configuration broken = project::ReadConfiguration(folder);
        boxes.Error(&m, platform::Q(project::FileFaultText(broken.parGenFile, m.State().UiTexts)));
    });
    // What the start tells after the system ended the last run and not everything was kept.
    VisitModal("notice-unsaved-at-quit", visit, [&] {
        const UnsavedAtQuit unsaved{
            UnsavedAtQuit::SettingsFile{"C:\\Tessel-CX4810\\Tessel.xml", "Access denied"},
            {DroppedDialog::CommunicationSettings},
            "Read from device"};
        boxes.Notice(&m, platform::Q(UnsavedAtQuitText(unsaved, m.State().UiTexts)));
    });
}

void WindowTour::VisitUnreadableFiles(const std::function<void(const TourStop&)>& visit) {
    MainWindow& m = *main_;
    platform::QtPrompts boxes(QString::fromUtf8(kMessageBoxCaption));
    const fs::path folder = m.State().Active.Folder();
    const project::SdoMap map = project::ReadSdo(folder / "sdo.xml");
    platform::WriteFileAtomic(folder / "ParGen.xml",
                              "<GeneralParameter>\n<TCP_IP_1>10</TCP_IP_2>\n</GeneralParameter>");
    // What the main window says as the configuration opens, then the offer of Set Communication.
    VisitModal("main-window-unreadable", visit, [&] {
        boxes.Notice(&m, platform::Q(project::UnreadableFilesNotice(
                             project::ReadConfiguration(folder), m.State().UiTexts)));
    });
    CommSettingsDialog parGen(m.State().UiTexts, m.State().Active, boxes, &m);
    VisitModal("set-communication-unreadable", visit, [&] { parGen.LoadFromFiles(); });
    // Set Access shows the map all the same, with the default bounds and the line saying why.
    RegisterMapDialog& access = m.SetAccessDialog();
    access.show();
    Settle();
    visit({"set-access-unreadable-communication", access, true});
    access.hide();
    std::filesystem::remove(folder / "ParGen.xml");
    // An sdo.xml that cannot be used: the offer of empty tables.
    platform::WriteFileAtomic(folder / "sdo.xml", "<COBID><ProfiBUS_IN/></COBID>");
    RegisterMapDialog accessWithBoxes(m.State().UiTexts, m.State().Active, m.State().SaveTo, boxes,
                                      &m);
    accessWithBoxes.ApplyTexts();
    VisitModal("set-access-unreadable-map", visit, [&] { accessWithBoxes.LoadFromFiles(); });
    project::WriteSdo(folder / "sdo.xml", map);
    Settle();
}

// The serial updater, a program of its own: its empty service window, then its status lines
// through every code each line shows, then the outcomes it ends in, each as the window shows it at
// the end of its sequence, in the configurator's language. The sequence never starts, so no port
// is opened. It runs in its own process with the system's font, not the configurator's.
void WindowTour::VisitUpdaterWindow(const std::function<void(const TourStop&)>& visit) {
    using namespace updater;  // UpdateWindow stays qualified: windows.h declares one too
    const QFont systemFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const tessel::UiTextTable& texts = main_->State().UiTexts;
    // The window for a command line, shown; its sequence runs only when a stop runs it.
    const auto shown = [&](const std::vector<std::string>& arguments) {
        auto window = std::make_unique<updater::UpdateWindow>(arguments, texts);
        window->setFont(systemFont);
        window->PrepareForArguments();
        window->findChild<QTimer*>(QStringLiteral("T_Avvio_Auto"))->stop();
        window->show();
        Settle();
        return window;
    };
    const auto stop = [&](updater::UpdateWindow& window, const std::string& name, bool picture) {
        Settle();
        visit({name, window, picture});
    };
    stop(*shown({}), "serial-updater-service", false);  // an empty window

    const std::vector<std::string> update = {"/dev/ttyUSB0",
                                             "FW",
                                             "FR",
                                             "PW",
                                             "PR",
                                             "/home/user/MASTER/sim4810.sim",
                                             "/home/user/PROJECTS/Plant 1/bin/"};
    auto window = shown(update);
    for (int code = kPartNotUsed; code <= kProjectProtection; ++code) {
        window->ShowStatus(std::min(code, kInitProtection), code, code);
        stop(*window, "serial-updater-" + std::to_string(code), false);
    }
    window->ShowStatus(kInitOk, kPartWriting, kPartWaiting);
    TransferProgress progress;
    progress.start = kFirmwareRegion.First;
    progress.end = kFirmwareRegion.First + 8 * kBlockSize;
    progress.address = kFirmwareRegion.First + 3 * kBlockSize;
    window->ShowProgress(progress);
    stop(*window, "serial-updater", true);
    progress.retrying = {2, TryFault::Silence};
    window->ShowProgress(progress);
    stop(*window, "serial-updater-retrying", true);
    window->hide();

    // Each outcome as the window ends with it.
    for (const updater_test::UpdaterEnding& ending : updater_test::UpdaterEndings()) {
        if (!ending.window) continue;
        auto ended = shown(
            ending.read ? std::vector<std::string>{"/dev/ttyUSB0", "RD", "/home/user/PROJECTS/Read"}
                        : update);
        ended->ShowStatus(ending.codes[0], ending.codes[1], ending.codes[2]);
        ended->ShowProgress(ending.progress);
        ended->ShowOutcome(ending.outcome);
        stop(*ended, std::string("serial-updater-") + ending.name, true);
        ended->hide();
    }
}

void WindowTour::VisitDialogs(const std::function<void(const TourStop&)>& visit) {
    MainWindow& m = *main_;
    VisitDialog(m.AboutDialog(), "about", visit);
    VisitDialog(m.NewProjectDialog(), "new-configuration", visit);
    // Naming a configuration read from a device; Cancel makes it the New dialog again.
    VisitDialog(m.NewProjectDialog(), "new-configuration-read", visit,
                [&m, this] { m.NewProjectDialog().AdoptNext(appDir_ / ".read-from-device"); });
    m.NewProjectDialog().done(QDialog::Rejected);
    VisitDialog(m.OpenConfDialog(), "open-configuration", visit);
    VisitDialog(m.SoftOptionsDialog(), "options", visit,
                [&m] { m.SoftOptionsDialog().CheckForUpdateNow(); });
    VisitDialog(m.ParGenDialog(), "set-communication", visit);
    VisitDialog(m.ParGenDialog(), "set-communication-generation-1", visit, [&m] {
        m.ParGenDialog()
            .findChild<QComboBox*>(QStringLiteral("CB_Select_Device"))
            ->setCurrentIndex(1);
    });
    // As Set Access opens: the focus on the first cell of the table in front.
    m.SetAccessDialog().show();
    Settle();
    visit({"set-access-opened", m.SetAccessDialog(), true});
    m.SetAccessDialog().hide();
    VisitDialog(m.SetAccessDialog(), "set-access", visit);
    // The buttons as a keyboard user reaches them: Ctrl+Tab out of the table.
    RegisterMapDialog& access = m.SetAccessDialog();
    access.show();
    Settle();
    access.PC_Access->setCurrentWidget(access.TS_Mod_Read);
    access.ASG_Read->setFocus();
    QKeyEvent leaveTable(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    QApplication::sendEvent(access.ASG_Read, &leaveTable);
    Settle();
    visit({"set-access-buttons", access, true});
    access.hide();
    Settle();
}

// Live against a device of the tour's own on loopback: first as it opens, then polling with a
// value sent, then with a write the device echoes wrongly, then after the device went away. Nothing
// is sent to the configuration's address.
void WindowTour::VisitLiveWindow(const std::function<void(const TourStop&)>& visit) {
    LiveDialog& live = main_->LiveView();
    VisitDialog(live, "live-disconnected", visit, {}, false);
    modbussim::TestServer device;
    device.SetHolding(0, 215);
    device.SetHolding(1, 1013);
    modbussim::Faults faults;
    faults.exceptionAddresses = {1};
    int shown = 0;
    const auto counter = QObject::connect(&live, &LiveDialog::SnapshotShown, [&] { ++shown; });
    const auto pollsShown = [&](int polls) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (shown = 0; shown < polls && std::chrono::steady_clock::now() < until;)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    VisitDialog(live, "live", visit, [&] {
        live.E_Host->setText(QStringLiteral("127.0.0.1"));
        live.E_Port->setText(QString::number(device.Port()));
        live.SetTimeouts({milliseconds(500), milliseconds(200)});
        // Three rows in the trend, over a few dozen fast polls with values that move.
        live.SE_Interval->setValue(50);
        for (const modbus::TrendRow row : {modbus::TrendRow{modbus::MapTable::Read, 0},
                                           modbus::TrendRow{modbus::MapTable::Read, 1},
                                           modbus::TrendRow{modbus::MapTable::Write, 0}})
            live.TrendPage().SetTrended(row, true);
        live.Connect();
        for (int poll = 0; poll < 24; ++poll) {
            device.SetHolding(0, static_cast<std::uint16_t>(215 + 12 * std::sin(poll / 3.0)));
            device.SetHolding(1, static_cast<std::uint16_t>(1013 - poll / 2));
            pollsShown(1);
        }
        live.SE_Interval->setValue(250);
        LiveTableModel& write = live.WriteTable();
        write.setData(write.index(0, write.ColumnOf(LiveTableModel::Send)), QStringLiteral("45"),
                      Qt::EditRole);
        // One value changes, and the device starts refusing the other register.
        device.SetHolding(0, 216);
        device.SetFaults(faults);
        pollsShown(2);
        // The first read row and the first written one are seen at the PLC.
        live.CheckPage().E_Checked_By->setText(QStringLiteral("M. Rossi"));
        live.CheckPage().SetSeen(0, true);
        live.CheckPage().SetSeen(2, true);
    });
    // A device whose write echoes another value: the write is not taken, and its row says why.
    VisitDialog(live, "live-out-of-step", visit, [&] {
        modbussim::Faults lying;
        lying.lie = modbussim::Lie::OtherValueEchoed;
        device.SetFaults(lying);
        live.Connect();
        pollsShown(1);
        LiveTableModel& write = live.WriteTable();
        write.setData(write.index(0, write.ColumnOf(LiveTableModel::Send)), QStringLiteral("50"),
                      Qt::EditRole);
        pollsShown(2);
    });
    VisitDialog(live, "live-no-connection", visit, [&] {
        device.SetFaults({});
        live.Connect();
        pollsShown(1);
        device.Stop();
        pollsShown(2);
    });
    QObject::disconnect(counter);
}

void WindowTour::VisitUpdateDialogs(const std::function<void(const TourStop&)>& visit) {
    SerialUpdateDialog& serial = main_->BootSerDialog();
    serial.UsePortLister(TourPorts);
    VisitDialog(serial, "update-serial-1", visit);
    // The open list: adapters by maker and product first, the port with no hardware last.
    auto* ports = serial.findChild<QComboBox*>(QStringLiteral("CB_Com"));
    serial.show();
    Settle();
    ports->showPopup();
    Settle();
    QWidget& popup = *ports->view()->window();
    visit({"update-serial-1-port-list", popup, false});
    // For the picture, the open list over the dialog, as the screen shows it.
    const QRect list(serial.mapFromGlobal(popup.mapToGlobal(QPoint(0, 0))), popup.size());
    QPixmap picture(serial.rect().united(list).size());
    picture.fill(serial.palette().color(QPalette::Window));
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, serial.grab());
    painter.drawPixmap(list.topLeft(), popup.grab());
    painter.end();
    QLabel shown;
    shown.setPixmap(picture);
    shown.resize(picture.size());
    visit({"update-serial-1-port-list-open", shown, true});
    ports->hidePopup();
    serial.hide();
    Settle();
    VisitDialog(serial, "update-serial-2", visit, [&] { serial.GoToUpdatePage(); });
    // Page 2 once the updater has ended, for each way an update ends.
    for (const updater_test::UpdaterEnding& ending : updater_test::UpdaterEndings()) {
        if (ending.read) continue;
        VisitDialog(serial, std::string("update-serial-2-") + ending.name, visit, [&] {
            serial.GoToUpdatePage();
            serial.ShowUpdateOutcome({platform::ProgramOutcome::Ending::Exited,
                                      updater::ExitStatus(ending.outcome),
                                      updater::FormatOutcomeLine(ending.outcome) + "\n",
                                      {}});
        });
    }
    // Update Device with no configuration open: page 1 for reading only.
    QTimer whenUp;
    whenUp.setSingleShot(true);
    QObject::connect(&whenUp, &QTimer::timeout, [&] {
        Settle();
        visit({"update-serial-read-only", serial, true});
        serial.reject();
    });
    whenUp.start(0);
    serial.ExecForReading();

    EthernetUpdateDialog& ethernet = main_->BootTcpDialog();
    auto echo = std::make_unique<TourEcho>();
    TourEcho& replies = *echo;
    ethernet.UseEchoLayer(std::move(echo));
    ethernet.UsePingClock({[&replies] { return replies.now; },
                           [&replies](milliseconds pause) { replies.now += pause; }});
    const auto pingThen = [&](std::function<int()> reply) {
        return [&ethernet, &replies, reply] {
            replies.reply = reply;
            ethernet.PingDevice();
        };
    };
    // While the check runs (seen from inside the first echo), then each way it can end.
    bool seenRunning = false;
    VisitDialog(ethernet, "update-ethernet-1-found", visit, pingThen([&] {
                    if (!std::exchange(seenRunning, true))
                        visit({"update-ethernet-1-checking", ethernet, true});
                    return 24;
                }));
    VisitDialog(ethernet, "update-ethernet-1-not-found", visit, pingThen([] { return 0; }), false);
    VisitDialog(ethernet, "update-ethernet-1-error", visit, pingThen([] { return -1; }), false);
    VisitDialog(ethernet, "update-ethernet-1-not-possible", visit, pingThen([] { return -2; }));
    VisitDialog(ethernet, "update-ethernet-2", visit, [&] {
        pingThen([] { return 24; })();
        ethernet.GoToUpdatePage();
    });
}

}  // namespace tessel::testing
