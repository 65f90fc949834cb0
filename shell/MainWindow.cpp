// The configurator's main window: the four steps, the tool buttons and start-up.
#include "shell/MainWindow.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QStyle>

#include "app/ConfiguratorFolders.h"
#include "app/Settings.h"
#include "device_update/EthernetUpdateDialog.h"
#include "device_update/SerialUpdateDialog.h"
#include "editors/CommSettingsDialog.h"
#include "editors/RegisterMapDialog.h"
#include "platform/ActionGuard.h"
#include "platform/AtomicFile.h"
#include "platform/OpenUrl.h"
#include "platform/Paths.h"
#include "platform/QtText.h"
#include "platform/QtTranslation.h"
#include "project/Configuration.h"
#include "project/DeviceGeneration.h"
#include "project/FileFaultText.h"
#include "shell/AboutBox.h"
#include "shell/GsdExport.h"
#include "shell/LiveDialog.h"
#include "shell/NewConfigurationDialog.h"
#include "shell/OpenConfigurationDialog.h"
#include "shell/OptionsDialog.h"
#include "shell/ReportExport.h"
#include "shell/UpdateCheck.h"
#include "shell/VersionCheck.h"
#include "widgets/ElidedLabel.h"
#include "widgets/PassingNote.h"

namespace tessel {
namespace {

// Step buttons are 170 wide and start at 80, so the first column ends at 250 and the Open button
// at 258 leaves a gap of 8. Rows are 44 apart for buttons 36 high, which leaves the same gap of 8
// vertically.
constexpr int kClientWidth = 694;
constexpr int kStepButtonWidth = 170;
constexpr int kStepButtonHeight = 36;
constexpr int kStepX = 80;
constexpr int kOpenX = 258;
constexpr int kFirstRowY = 112;
constexpr int kRowPitch = 44;
constexpr QSize kStepIconSize(24, 24);
constexpr QSize kToolIconSize(32, 32);
// The update link runs from just right of the software code to the tool buttons.
constexpr int kUpdateLinkLeft = 130;
// The five tool buttons stand 54 apart, so this gives 694 - 270 - 12 = 412. The first tool button
// starts at 418, which leaves 6 pixels between it and the link.
constexpr int kUpdateLinkRight = kClientWidth - 5 * 54 - 12;

using platform::Q;
using widgets::ShowElided;

// Every dialog and box that waits for the user ends as its Cancel would, without asking, topmost
// first; each exec() that waits for one returns once control gets back to it.
void CloseModalWindows() {
    constexpr int kDeepestStack = 64;
    for (int i = 0; i < kDeepestStack; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->done(QDialog::Rejected);
        } else {
            modal->hide();
        }
    }
}

// A configuration name in `projects` that nothing has yet: `base`, or `base 2`, `base 3`, ...;
// empty when there is none.
std::string FreeConfigurationName(const std::filesystem::path& projects, std::string base) {
    if (!platform::IsPlainPathComponent(base)) base = "Read from device";
    for (int n = 1; n < 100; ++n) {
        const std::string name = n == 1 ? base : base + " " + std::to_string(n);
        if (!platform::FileExists(projects / platform::PathFromUtf8(name))) return name;
    }
    return {};
}

// The icon drawn at `size`: a theme that has only smaller pictures of it gets it scaled up, so
// every button's caption starts at the same place.
QIcon IconOfSize(const QIcon& icon, QSize size) {
    // QIcon::pixmap may give a smaller picture than asked for but does not enlarge one, so the
    // size has to be compared afterwards.
    const QPixmap picture = icon.pixmap(size);
    // An icon without any picture is handed back as it is, since there is nothing to scale. One
    // that already fits keeps its other sizes too.
    if (picture.isNull() || picture.size() == size) return icon;
    return QIcon(picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Plain text is forced because QLabel otherwise guesses the format, and a configuration name or
// path that looks like markup would be rendered instead of shown. The parent owns the label.
QLabel* MakeLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace

// The temporary folders live until the delegated constructor has returned, so StartUp can use them
// by reference.
MainWindow::MainWindow(const std::filesystem::path& appDir, platform::Prompts& prompts,
                       QWidget* parent)
    : MainWindow(PortableFolders(appDir), prompts, parent) {}

MainWindow::MainWindow(const AppFolders& folders, platform::Prompts& prompts, QWidget* parent)
    : QWidget(parent),
      prompts_(prompts),
      newProject_(dialogs_, [this] { return MakeNewDialog(); }),
      openConf_(dialogs_, [this] { return MakeOpenDialog(); }),
      about_(dialogs_, [this] { return MakeAboutBox(); }),
      softOptions_(dialogs_, [this] { return MakeOptionsDialog(); }),
      parGen_(dialogs_, [this] { return MakeCommSettingsDialog(); }),
      setAccess_(dialogs_, [this] { return MakeRegisterMapDialog(); }),
      bootSer_(dialogs_, [this] { return MakeSerialDialog(); }),
      bootTcp_(dialogs_, [this] { return MakeEthernetDialog(); }),
      live_(dialogs_, [this] { return MakeLiveDialog(); }) {
    setObjectName("MainWindow");
    // A fixed-size window with only a close box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    starter_ = [this](const QString& program, const QString& line, platform::ProgramEnded ended) {
        RunHelperProgram(program, line, std::move(ended));
    };
    StartUp(folders);
}

// Defined here because the header only forward-declares the dialog classes, and destroying their
// owners needs the complete types. The lazy windows are members, so they go before the QWidget
// base deletes its remaining children, and before state_, which is declared ahead of them.
MainWindow::~MainWindow() = default;

// Start-up: layout, folders, settings, timer, captions, language, active configuration.
void MainWindow::StartUp(const AppFolders& folders) {
    state_.UiTexts = {};
    CreateControls();
    LayoutControls();
    state_.UseFolders(folders);
    state_.SaveTo = SaveFolders(DocumentsFolder());
    // Told once, when the window is up and speaks the language in use, rather than where the
    // first file fails to be written.
    if (auto problems = UnwritableFolders(folders); !problems.empty()) {
        QTimer::singleShot(0, this, [this, problems = std::move(problems)] {
            prompts_.Error(this, Q(DescribeUnwritableFolders(problems, state_.UiTexts)));
        });
    }
    TellUnsavedAtQuit();
    state_.Maker = platform::LoadMakerSettings(folders.shippedDir);
    L_Norvane->setText(Q(state_.Maker.webHost));
    ReadSettings(state_);

    timerUpdate_.setObjectName("Timer_Update");
    timerUpdate_.setInterval(kFirstUpdateCheckDelay);
    platform::ConnectGuarded(&timerUpdate_, &QTimer::timeout, this, prompts_,
                             [this] { OnVersionCheckTimer(); });
    SetUpdateTimer(state_.InternetEnabled && state_.UpdateCheckEnabled);

    setWindowTitle(
        QStringLiteral("Norvane - Configurator CX4810 - PROFIBUS Slave / Modbus TCP Slave "));
    L_SW_Code->setText(QString::fromUtf8(SoftwareCode));
    L_SW_Desc->setText(QString::fromUtf8(DeviceDescription));

    LoadLanguage(state_.UiTexts, state_.LanguageDirs(), state_.LanguageName);
    platform::UseQtTranslation(state_.UiTexts.language);

    RestoreConfiguration();
    ApplyTexts();
}

// The configuration of the last run opens again when its folder is still there. Its name stays
// the one to reopen either way, so a folder restored before the next start opens then.
void MainWindow::RestoreConfiguration() {
    const std::string& name = state_.ConfigurationToReopen;
    std::error_code ec;
    if (!name.empty() &&
        std::filesystem::is_directory(state_.ProjectsDir / platform::PathFromUtf8(name), ec)) {
        state_.Active.Open(state_.ProjectsDir, name);
        // Told once the window is up and speaks the language in use.
        QTimer::singleShot(0, this, [this] { TellUnreadableFiles(); });
    }
}

// A project file of the configuration just opened that cannot be used is named once, with the
// way out that Set Communication and Set Access offer, before a step refuses it.
void MainWindow::TellUnreadableFiles() {
    if (!state_.Active.IsOpen()) return;
    const std::string notice = project::UnreadableFilesNotice(
        project::ReadConfiguration(state_.Active.Folder()), state_.UiTexts);
    if (!notice.empty()) prompts_.Notice(this, Q(notice));
}

// The icon is prepared at the step size for every button; CreateControls enlarges those of the
// tool buttons afterwards.
QToolButton* MainWindow::MakeButton(const char* name, QStyle::StandardPixmap icon, QSize size) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setIcon(IconOfSize(style()->standardIcon(icon), kStepIconSize));
    b->setIconSize(kStepIconSize);
    b->setFixedSize(size);
    // The button passes itself as the sender, and RunStepButton tells the buttons apart by
    // comparing pointers. A new button therefore needs a branch there as well.
    platform::ConnectGuarded(b, &QToolButton::clicked, this, prompts_,
                             [this, b] { RunStepButton(b); });
    return b;
}

// Parents own all these widgets, so the raw pointers in the class are never deleted by hand. The
// order of creation is also Qt's default tab order, so moving a button here changes how the
// keyboard walks through the window.
void MainWindow::CreateControls() {
    L_SW_Code = MakeLabel(this, "L_SW_Code");
    QFont big = L_SW_Code->font();
    big.setPixelSize(28);
    L_SW_Code->setFont(big);
    L_SW_Code->setStyleSheet(QStringLiteral("color: grey"));
    L_SW_Desc = MakeLabel(this, "L_SW_Desc");
    QFont bold = L_SW_Desc->font();
    bold.setBold(true);
    L_SW_Desc->setFont(bold);
    L_SW_Desc->setStyleSheet(QStringLiteral("color: grey"));
    L_Begin = MakeLabel(this, "L_Begin");
    static const char* const kStepNames[8] = {"L_Step_1", "L_Step_2", "L_Step_3", "L_Step_4",
                                              "L_Step_5", "L_Step_6", "L_Step_7", "L_Step_8"};
    for (int i = 0; i < 8; ++i) L_Step[i] = MakeLabel(this, kStepNames[i]);

    Shape2 = new QFrame(this);
    Shape2->setObjectName("Shape2");
    Shape2->setFrameShape(QFrame::Box);
    // Children of the frame, not of the window, so their positions in LayoutControls count from
    // the frame's corner.
    L_Name_Conf = MakeLabel(Shape2, "L_Name_Conf");
    L_Name_Conf_L2 = MakeLabel(Shape2, "L_Name_Conf_L2");
    QFont confFont = L_Name_Conf_L2->font();
    confFont.setBold(true);
    L_Name_Conf_L2->setFont(confFont);

    const QSize step(kStepButtonWidth, kStepButtonHeight);
    Btn_New = MakeButton("Btn_New", QStyle::SP_FileIcon, step);
    Btn_Open = MakeButton("Btn_Open", QStyle::SP_DialogOpenButton, step);
    Btn_Prm_Gen = MakeButton("Btn_Prm_Gen", QStyle::SP_ComputerIcon, step);
    Btn_Set_Access = MakeButton("Btn_Set_Access", QStyle::SP_FileDialogDetailedView, step);
    Btn_PROFIBUS_GSD = MakeButton("Btn_PROFIBUS_GSD", QStyle::SP_DialogSaveButton, step);
    Btn_CreateBin = MakeButton("Btn_CreateBin", QStyle::SP_ArrowDown, step);
    for (auto* b :
         {Btn_New, Btn_Open, Btn_Prm_Gen, Btn_Set_Access, Btn_PROFIBUS_GSD, Btn_CreateBin}) {
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    const QSize tool(50, 50);
    Btn_Info = MakeButton("Btn_Info", QStyle::SP_MessageBoxInformation, tool);
    Btn_Opz = MakeButton("Btn_Opz", QStyle::SP_FileDialogListView, tool);
    Btn_Report = MakeButton("Btn_Report", QStyle::SP_FileDialogContentsView, tool);
    Btn_Live = MakeButton("Btn_Live", QStyle::SP_BrowserReload, tool);
    Btn_Close = MakeButton("Btn_Close", QStyle::SP_DialogCloseButton, tool);
    // Tool buttons carry no caption, only a tool tip, and so have room for the larger icon.
    for (auto* b : {Btn_Info, Btn_Opz, Btn_Report, Btn_Live, Btn_Close}) {
        b->setIcon(IconOfSize(b->icon(), kToolIconSize));
        b->setIconSize(kToolIconSize);
    }

    L_Norvane = MakeLabel(this, "L_Norvane");  // the maker's host, once Maker.xml is read
    QFont link = L_Norvane->font();
    link.setUnderline(true);
    L_Norvane->setFont(link);
    L_Norvane->setStyleSheet(QStringLiteral("color: blue"));
    L_Norvane->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal; eventFilter watches for the mouse release on this label
    // instead.
    L_Norvane->installEventFilter(this);

    // Not made with MakeLabel, because this label shows an HTML anchor and needs rich text. Its
    // linkActivated signal hands the anchor's target to OpenNewVersionPage.
    LL_Update = new QLabel(this);
    LL_Update->setObjectName("LL_Update");
    LL_Update->setTextFormat(Qt::RichText);
    LL_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    LL_Update->setWordWrap(true);
    platform::ConnectGuarded(LL_Update, &QLabel::linkActivated, this, prompts_,
                             [this](const QString& link) { OpenNewVersionPage(link); });
    // Hidden until a version check finds something. ApplyTexts reads this visibility to decide
    // whether there is a link to translate.
    LL_Update->hide();

    Shape1 = new QFrame(this);
    Shape1->setObjectName("Shape1");
    Shape1->setFrameShape(QFrame::HLine);

    L_Saved = MakeLabel(this, "L_Saved");
    L_Saved->hide();
    // L_Saved has to exist by now, as the note takes it by reference. The callback hides the label
    // again when the note has passed.
    savedNote_ = new widgets::PassingNote(*L_Saved, [this] { L_Saved->hide(); });
}

// Geometry of the steps column, the title area and the separator.
void MainWindow::LayoutControls() {
    L_SW_Code->setGeometry(16, 6, 200, 36);
    L_SW_Desc->setGeometry(16, 42, 420, 18);
    // The tool buttons are laid out from the right edge: 694 - 270 - 6 = 418 for the first and 634
    // for the last. At 50 wide the last one ends at 684, level with the end of the separator line.
    Btn_Info->move(kClientWidth - 5 * 54 - 6, 8);
    Btn_Opz->move(kClientWidth - 4 * 54 - 6, 8);
    Btn_Report->move(kClientWidth - 3 * 54 - 6, 8);
    Btn_Live->move(kClientWidth - 2 * 54 - 6, 8);
    Btn_Close->move(kClientWidth - 54 - 6, 8);
    // Between the title and the five tool buttons, on the right; a translation too long for one
    // line wraps onto a second.
    LL_Update->setGeometry(kUpdateLinkLeft, 6, kUpdateLinkRight - kUpdateLinkLeft, 38);
    LL_Update->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The frame spans both button columns: 80 + 348 = 428, which is also 258 + 170, the right edge
    // of Btn_Open. It ends at 70 + 36 = 106, just above the first row at 112.
    Shape2->setGeometry(80, 70, 348, 36);
    L_Name_Conf->setGeometry(6, 2, 336, 16);
    L_Name_Conf_L2->setGeometry(6, 18, 336, 16);
    L_Begin->setGeometry(16, 84, 60, 16);

    QToolButton* rows[5] = {Btn_New, Btn_Prm_Gen, Btn_Set_Access, Btn_PROFIBUS_GSD, Btn_CreateBin};
    // Tops come out as 112, 156, 200, 244 and 288. Each label sits 16 lower, and ends at 16 + 62 =
    // 78, short of the buttons at 80.
    for (int i = 0; i < 5; ++i) {
        const int top = kFirstRowY + i * kRowPitch;
        rows[i]->move(kStepX, top);
        L_Step[i]->setGeometry(16, top + 16, 62, 16);
    }
    // Creating and opening are alternatives within the first step, so this button shares the first
    // row and has no step label of its own.
    Btn_Open->move(kOpenX, kFirstRowY);
    // The window has five rows, so the last three labels have no place. They still exist, and
    // ApplyTexts can set all eight without a special case.
    for (int i = 5; i < 8; ++i) L_Step[i]->hide();

    // Everything below the rows is placed relative to the last button, so another row or pitch
    // moves it along. With the top at 288 the separator lies at 339, the saved note at 348, and
    // the window is 440 high.
    const int createBinTop = Btn_CreateBin->y();
    L_Norvane->setGeometry(kClientWidth - 190, createBinTop + 16, 180, 16);
    L_Norvane->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Shape1->setGeometry(10, createBinTop + 51, 674, 1);
    L_Saved->setGeometry(16, createBinTop + 60, kClientWidth - 32, 18);
    setFixedSize(kClientWidth, createBinTop + 152);
}

// ---- dialogs, each made on its first showing ---------------------------------------------------

std::unique_ptr<NewConfigurationDialog> MainWindow::MakeNewDialog() {
    return std::make_unique<NewConfigurationDialog>(state_.UiTexts, state_.ProjectsDir, prompts_,
                                                    this);
}

std::unique_ptr<OpenConfigurationDialog> MainWindow::MakeOpenDialog() {
    return std::make_unique<OpenConfigurationDialog>(state_.UiTexts, state_.ProjectsDir,
                                                     state_.Active, prompts_, this);
}

std::unique_ptr<AboutBox> MainWindow::MakeAboutBox() {
    auto about = std::make_unique<AboutBox>(state_.UiTexts, state_.Maker, prompts_, this);
    about->ShowFolders(state_.Folders);
    return about;
}

std::unique_ptr<OptionsDialog> MainWindow::MakeOptionsDialog() {
    // The callback lets the dialog switch the language while it is still open; SwitchLanguage then
    // re-captions this window and each dialog already made, and returns the language really in
    // use.
    auto options = std::make_unique<OptionsDialog>(
        state_, prompts_, [this](const std::string& name) { return SwitchLanguage(name); }, this);
    // Hands over a function set before the dialog existed. One set later reaches it through
    // SetHttpGet.
    options->SetHttpGet(httpGet_);
    return options;
}

std::unique_ptr<CommSettingsDialog> MainWindow::MakeCommSettingsDialog() {
    return std::make_unique<CommSettingsDialog>(state_.UiTexts, state_.Active, prompts_, this);
}

std::unique_ptr<RegisterMapDialog> MainWindow::MakeRegisterMapDialog() {
    return std::make_unique<RegisterMapDialog>(state_.UiTexts, state_.Active, state_.SaveTo,
                                               prompts_, this);
}

platform::ProgramStarter MainWindow::Starter() {
    // Through starter_ at the time of the start, so that a starter set later counts.
    return [this](const QString& program, const QString& line, platform::ProgramEnded ended) {
        starter_(program, line, std::move(ended));
    };
}

std::unique_ptr<SerialUpdateDialog> MainWindow::MakeSerialDialog() {
    return std::make_unique<SerialUpdateDialog>(state_, prompts_, Starter(), this);
}

std::unique_ptr<EthernetUpdateDialog> MainWindow::MakeEthernetDialog() {
    return std::make_unique<EthernetUpdateDialog>(state_, prompts_, Starter(), this);
}

// Most sessions never poll the device.
std::unique_ptr<LiveDialog> MainWindow::MakeLiveDialog() {
    return std::make_unique<LiveDialog>(state_.UiTexts, state_.Active, prompts_, this);
}

NewConfigurationDialog& MainWindow::NewProjectDialog() {
    return newProject_.Get();
}
OpenConfigurationDialog& MainWindow::OpenConfDialog() {
    return openConf_.Get();
}
OptionsDialog& MainWindow::SoftOptionsDialog() {
    return softOptions_.Get();
}
CommSettingsDialog& MainWindow::ParGenDialog() {
    return parGen_.Get();
}
RegisterMapDialog& MainWindow::SetAccessDialog() {
    return setAccess_.Get();
}
SerialUpdateDialog& MainWindow::BootSerDialog() {
    return bootSer_.Get();
}
EthernetUpdateDialog& MainWindow::BootTcpDialog() {
    return bootTcp_.Get();
}
AboutBox& MainWindow::AboutDialog() {
    return about_.Get();
}
LiveDialog& MainWindow::LiveView() {
    return live_.Get();
}

int MainWindow::DialogsMade() const {
    // Walks the list without calling Get(), so counting does not create a dialog.
    return static_cast<int>(std::count_if(dialogs_.begin(), dialogs_.end(),
                                          [](const MadeWindow* w) { return w->Made(); }));
}

void MainWindow::SetProgramStarter(platform::ProgramStarter starter) {
    starter_ = std::move(starter);
}

void MainWindow::ShowActiveConfiguration() {
    if (state_.Active.IsOpen()) {
        L_Name_Conf->setText(Q(state_.T(Text::OpenedConfiguration)));
        ShowElided(*L_Name_Conf_L2, Q(state_.Active.Name()));
    } else {
        L_Name_Conf->setText(Q(state_.T(Text::NoConfigurationOpen)));
        ShowElided(*L_Name_Conf_L2, Q(state_.T(Text::UseStep1ToOpen)));
    }
    ShowStepHints();
}

// The hints of the steps that work on the open configuration; while none is open they say that
// one is needed.
void MainWindow::ShowStepHints() {
    const std::pair<QToolButton*, Text> steps[] = {
        {Btn_Prm_Gen, Text::SetCommunicationHint},
        {Btn_Set_Access, Text::SetAccessHint},
        {Btn_PROFIBUS_GSD, Text::GsdHint},
        {Btn_Report, Text::ReportHint},
        {Btn_Live, Text::LiveHint},
    };
    const std::string needs =
        state_.Active.IsOpen() ? std::string() : "\n" + state_.T(Text::NeedsOpenConfigurationHint);
    for (const auto& [button, hint] : steps) button->setToolTip(Q(state_.T(hint) + needs));
}

void MainWindow::RunStepButton(QObject* sender) {
    if (sender == Btn_New) return NewConfigurationStep();
    if (sender == Btn_Open) return OpenConfigurationStep();
    if (sender == Btn_Close) {
        close();
        return;
    }
    if (sender == Btn_Info) {
        AboutDialog().exec();
        return;
    }
    if (sender == Btn_Opz) {
        if (SoftOptionsDialog().exec() == QDialog::Accepted)
            ApplyOptions(SoftOptionsDialog().Chosen());
        return;
    }
    if (!state_.Active.IsOpen() && sender == Btn_CreateBin) {
        // Nothing to update, but a device to read a lost configuration from.
        BootSerDialog().ExecForReading();
        if (const auto read = BootSerDialog().TakeReadFolder()) OpenReadConfiguration(*read);
        return;
    }
    if (!state_.Active.IsOpen()) {
        prompts_.Error(this, Q(state_.T(Text::ProjectNotValid) + "\n" +
                               state_.T(Text::OpenConfigurationFirst)));
        return;
    }
    if (sender == Btn_Prm_Gen) {
        ParGenDialog().SetJumpFieldOnEnter(state_.JumpFieldOnEnter);
        ParGenDialog().exec();
    } else if (sender == Btn_Set_Access) {
        SetAccessDialog().SetJumpFieldOnEnter(state_.JumpFieldOnEnter);
        SetAccessDialog().exec();
    } else if (sender == Btn_PROFIBUS_GSD) {
        TellFileSaved(outputs::SaveGsdFile(state_, prompts_, this));
    } else if (sender == Btn_Report) {
        TellFileSaved(outputs::SaveReport(state_, prompts_, this));
    } else if (sender == Btn_Live) {
        LiveView().exec();
    } else if (sender == Btn_CreateBin) {
        UpdateDeviceStep();
    }
}

// The created configuration becomes the active one.
void MainWindow::NewConfigurationStep() {
    NewConfigurationDialog& dialog = NewProjectDialog();
    // Cancelling leaves the previously active configuration open and its name on display.
    if (dialog.exec() != QDialog::Accepted) return;
    state_.OpenConfiguration(dialog.CreatedName());
    ShowActiveConfiguration();
}

// The chosen configuration becomes the active one; an empty choice leaves none open.
void MainWindow::OpenConfigurationStep() {
    OpenConfigurationDialog& dialog = OpenConfDialog();
    if (dialog.exec() != QDialog::Accepted) return;
    if (!dialog.chosenName.empty()) {
        state_.OpenConfiguration(dialog.chosenName);
    } else {
        state_.CloseConfiguration();
    }
    ShowActiveConfiguration();
    TellUnreadableFiles();
}

// Checks the active configuration (errors stop here, warnings ask), compiles it into bank.bin,
// then opens the update dialog of its generation. An error while compiling or saving ends the
// action before any dialog opens.
void MainWindow::UpdateDeviceStep() {
    // Read once: the check, the image and the choice of update path all see the same files.
    const project::Configuration config = project::ReadConfiguration(state_.Active.Folder());
    if (!ConfirmConfigurationCheck(config, state_.UiTexts, prompts_, this)) return;
    // The compiler keeps the image between these two calls, so compiling must come first. Both
    // finish before a dialog opens, so the dialog finds the bank file of the present configuration
    // in its folder.
    compiler_.CompileBankImage(config);
    compiler_.SaveBankFile(state_.Active.Folder());
    // The compiler has refused a Device_Type that names no generation; the same rule picks the
    // road.
    if (project::DeviceGeneration(config) == 1) {
        BootTcpDialog().exec();
        // The address taken on to the options page is offered again next time.
        if (const auto& address = BootTcpDialog().ConfirmedAddress())
            state_.LastIpAddress = *address;
    } else {
        BootSerDialog().exec();
        if (const auto read = BootSerDialog().TakeReadFolder()) OpenReadConfiguration(*read);
    }
}

void MainWindow::OpenReadConfiguration(const std::filesystem::path& folder) {
    NewConfigurationDialog& dialog = NewProjectDialog();
    // Must precede exec(), so that the dialog names the folder read from the device instead of
    // starting a new configuration.
    dialog.AdoptNext(folder);
    if (dialog.exec() != QDialog::Accepted) {
        std::error_code ec;
        // The folder was made for this reading and nobody has named it, so it is deleted. The
        // error code keeps a failed deletion from throwing, and the user is not told of it.
        std::filesystem::remove_all(folder, ec);
        return;
    }
    state_.OpenConfiguration(dialog.CreatedName());
    ShowActiveConfiguration();
}

void MainWindow::ApplyTexts() {
    L_Begin->setText(Q(state_.T(Text::Begin)));
    static constexpr Text kSteps[8] = {Text::Step1, Text::Step2, Text::Step3, Text::Step4,
                                       Text::Step5, Text::Step6, Text::Step7, Text::Step8};
    for (int i = 0; i < 8; ++i) L_Step[i]->setText(Q(state_.T(kSteps[i])));
    Btn_Info->setToolTip(Q(state_.T(Text::InformationHint)));
    Btn_Opz->setToolTip(Q(state_.T(Text::OptionsHint)));
    Btn_Close->setToolTip(Q(state_.T(Text::CloseHint)));
    Btn_New->setText(Q(state_.T(Text::NewConfigurationButton)));
    Btn_Open->setText(Q(state_.T(Text::OpenConfigurationButton)));
    Btn_CreateBin->setText(Q(state_.T(Text::UpdateDeviceButton)));
    Btn_Prm_Gen->setText(Q(state_.T(Text::SetCommunicationButton)));
    Btn_Set_Access->setText(Q(state_.T(Text::SetAccessButton)));
    Btn_PROFIBUS_GSD->setText(Q(state_.T(Text::GsdButton)));
    Btn_New->setToolTip(Q(state_.T(Text::NewConfigurationHint)));
    Btn_Open->setToolTip(Q(state_.T(Text::OpenConfigurationHint)));
    Btn_CreateBin->setToolTip(Q(state_.T(Text::UpdateDeviceHint)));
    // The lines composed from texts follow a change of language at once.
    ShowActiveConfiguration();
    if (LL_Update->isVisibleTo(this))
        LL_Update->setText(NewVersionAnchor(state_, Text::NewVersionLink));
    savedNote_->Retell(FileSavedText());
}

void MainWindow::TellFileSaved(const std::optional<std::filesystem::path>& file) {
    if (!file) return;
    // Stored before the note is shown, because FileSavedText reads the path from here, now and
    // again after a change of language.
    savedFile_ = *file;
    savedNote_->Show(FileSavedText());
}

QString MainWindow::FileSavedText() const {
    return Q(state_.T(Text::FileSaved)).arg(Q(platform::ShownPath(savedFile_)));
}

// The confirmed options become the settings, switch the version check and are saved at once.
void MainWindow::ApplyOptions(const SoftwareOptions& options) {
    // The settings are taken over before they are written, so the file holds the new values.
    state_.ApplyOptions(options);
    SetUpdateTimer(options.VersionCheckOn());
    WriteSettings(state_);
}

std::string MainWindow::SwitchLanguage(const std::string& name) {
    // A copy, because LoadLanguage may replace the name with the language it really loaded, and
    // the caller is told that one. state_.LanguageName is not touched here.
    std::string inUse = name;
    LoadLanguage(state_.UiTexts, state_.LanguageDirs(), inUse);
    ApplyTextsToAllWindows();
    return inUse;
}

void MainWindow::SetHttpGet(HttpGetFn get) {
    httpGet_ = std::move(get);
    // IfMade does not create the dialog. If it is made later, MakeOptionsDialog passes it the
    // stored function.
    if (OptionsDialog* options = softOptions_.IfMade()) options->SetHttpGet(httpGet_);
}

void MainWindow::ApplyTextsToAllWindows() {
    platform::UseQtTranslation(state_.UiTexts.language);
    ApplyTexts();
    // The dialogs not made yet take the language when they are.
    for (MadeWindow* dialog : dialogs_) dialog->ApplyTextsIfMade();
}

void MainWindow::RunHelperProgram(const QString& program, const QString& Parameter,
                                  platform::ProgramEnded ended) {
    // Installed, a started program works in the user's data folder, where Lanflash.xml is.
    const QString workDir =
        state_.Installed() ? Q(platform::PathToUtf8(state_.DataFolder())) : QString();
    helper_.Run(program, Parameter, startProgramCap_, workDir, std::move(ended));
}

void MainWindow::CloseOnQuitRequest() {
    if (std::exchange(quitting_, true)) {
        QCoreApplication::quit();
        return;
    }
    // Nothing waits for a click from here on; what was said goes to the next start's note.
    prompts_.Silence();
    timerUpdate_.stop();
    helper_.LetWindowsClose();
    UnsavedAtQuit unsaved;
    unsaved.dialogs = DialogsWithUnsavedValues();
    unsaved.keptReadConfiguration = KeepReadConfiguration();
    // Written now rather than on the way out: a log-off may end the program once this returns.
    try {
        WriteSettings(state_);
    } catch (const platform::WriteError& e) {
        unsaved.settings = {platform::ShownPath(e.File()), e.Reason()};
    }
    settingsWrittenAtQuit_ = true;
    try {
        WriteUnsavedAtQuit(state_.SettingsFolder(), unsaved);
    } catch (const platform::FileError&) {
        // The settings folder takes no file at all: the next start names it as not writable.
    }
    if (NewConfigurationDialog* naming = newProject_.IfMade()) naming->DropWithoutAsking();
    CloseModalWindows();
    QApplication::closeAllWindows();
}

std::vector<DroppedDialog> MainWindow::DialogsWithUnsavedValues() const {
    std::vector<DroppedDialog> dropped;
    if (const CommSettingsDialog* d = parGen_.IfMade();
        d && d->isVisible() && d->HasUnsavedChanges())
        dropped.push_back(DroppedDialog::CommunicationSettings);
    if (const RegisterMapDialog* d = setAccess_.IfMade();
        d && d->isVisible() && d->HasUnsavedChanges())
        dropped.push_back(DroppedDialog::RegisterMap);
    return dropped;
}

std::string MainWindow::KeepReadConfiguration() {
    const NewConfigurationDialog* naming = newProject_.IfMade();
    if (!naming || !naming->isVisible() || naming->Adopting().empty()) return {};
    const std::string name =
        FreeConfigurationName(state_.ProjectsDir, state_.T(Text::ReadFromDevice));
    std::error_code ec;
    if (name.empty()) return {};
    std::filesystem::rename(naming->Adopting(), state_.ProjectsDir / platform::PathFromUtf8(name),
                            ec);
    return ec ? std::string() : name;
}

void MainWindow::TellUnsavedAtQuit() {
    if (auto unsaved = TakeUnsavedAtQuit(state_.SettingsFolder())) {
        QTimer::singleShot(0, this, [this, unsaved = std::move(*unsaved)] {
            prompts_.Notice(this, Q(UnsavedAtQuitText(unsaved, state_.UiTexts)));
        });
    }
}

void MainWindow::OpenMakerWebSite() {
    platform::OpenUrl(platform::HomePageUrl(Q(state_.Maker.webHost)));
}

// Opens only the download page that this program built; any other target is ignored.
void MainWindow::OpenNewVersionPage(const QString& Link) {
    OpenNewVersionLink(state_, Link);
}

void MainWindow::SetUpdateTimer(bool enabled) {
    if (!enabled) {
        timerUpdate_.stop();
    } else if (!timerUpdate_.isActive()) {
        timerUpdate_.start();
    }
}

void MainWindow::OnVersionCheckTimer() {
    // Stopped for the length of the check, so that a slow answer cannot overlap with the next
    // timeout. The timer starts again at the end, and the period counts from there.
    timerUpdate_.stop();
    if (CheckForNewerVersion(state_, httpGet_)) {
        LL_Update->setText(NewVersionAnchor(state_, Text::NewVersionLink));
        LL_Update->show();
    } else {
        // A link shown by an earlier check is taken away when this one finds no newer version.
        LL_Update->hide();
    }
    timerUpdate_.setInterval(kUpdateCheckPeriod);
    timerUpdate_.start();
}

// Writes the settings; a failure is shown but never keeps the program from closing.
void MainWindow::FormClose() {
    // Runs inside the guard because closeEvent has to go on to accept the event even when the
    // settings cannot be written.
    platform::RunGuarded(prompts_, this, [this] { WriteSettings(state_); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The release counts as the click, with any mouse button. Returning true ends the event here;
    // all other events go on to QWidget.
    if (watched == L_Norvane && event->type() == QEvent::MouseButtonRelease) {
        platform::RunGuarded(prompts_, this, [this] { OpenMakerWebSite(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!settingsWrittenAtQuit_) FormClose();
    event->accept();
}

}  // namespace tessel
