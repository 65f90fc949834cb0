// The configurator's main window: the four steps, the tool buttons and start-up.
#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "app/AppState.h"
#include "app/UnsavedAtQuit.h"
#include "outputs/ConfigImage.h"
#include "platform/Prompts.h"
#include "platform/StartProgram.h"
#include "shell/HelperProgram.h"
#include "shell/LazyWindow.h"
#include "shell/VersionCheck.h"

class QFrame;

namespace tessel {

namespace widgets {
class PassingNote;
}

class NewConfigurationDialog;
class OpenConfigurationDialog;
class AboutBox;
class OptionsDialog;
class CommSettingsDialog;
class RegisterMapDialog;
class SerialUpdateDialog;
class EthernetUpdateDialog;
class LiveDialog;

// The configurator's main window: the active configuration, the numbered workflow steps, the
// tool buttons and the two links. It owns the shared state and every dialog; each dialog is made
// when it is first shown (shell/LazyWindow.h).
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    // Runs the start-up (StartUp); the dialogs are made when first needed.
    MainWindow(const std::filesystem::path& appDir, platform::Prompts& prompts,
               QWidget* parent = nullptr);
    // The same with the folders chosen for this run (portable or installed).
    MainWindow(const AppFolders& folders, platform::Prompts& prompts, QWidget* parent = nullptr);
    ~MainWindow() override;

    // One handler for the ten step and tool buttons.
    void RunStepButton(QObject* sender);
    void NewConfigurationStep();
    void OpenConfigurationStep();
    void UpdateDeviceStep();
    // The configuration read from a device into `folder` is named by the user (the New dialog's
    // rules) and opened; it is dropped only when the user confirms that it should be.
    void OpenReadConfiguration(const std::filesystem::path& folder);
    void ApplyTexts();
    void ApplyTextsToAllWindows();
    // Loads the language `name` into the texts and re-captions every window; gives the language
    // in use ("English" when its file has gone).
    std::string SwitchLanguage(const std::string& name);
    // The options confirmed in the Options dialog become the settings and are saved.
    void ApplyOptions(const SoftwareOptions& options);
    // Starts a program the update dialogs need; the windows take no input until it has ended,
    // then `ended` hears how (shell/HelperProgram.h).
    void RunHelperProgram(const QString& program, const QString& Parameter,
                          platform::ProgramEnded ended);
    // The system asks the program to end (logging out, shutting down, kill): whatever dialog or
    // box is open, the settings are written at once, every dialog and box ends as its Cancel
    // would without asking, and the windows close, also while a started program runs, which is
    // left running. What could not be kept (Tessel.xml, values typed in a dialog) is noted for
    // the next start, a configuration read from the device is kept under a name of its own. A
    // second request while this one is on its way ends the event loop.
    void CloseOnQuitRequest();
    // True while a started program runs.
    bool HelperProgramRunning() const { return helper_.Running(); }
    void OpenMakerWebSite();
    void OpenNewVersionPage(const QString& Link);
    void OnVersionCheckTimer();
    // Switches the periodic version check on or off; switching on a running timer keeps its wait.
    void SetUpdateTimer(bool enabled);

    AppState& State() { return state_; }
    QTimer& Timer_Update() { return timerUpdate_; }
    // Shortens the wait for a started program before the windows go on without it (tests).
    void SetStartProgramCap(std::chrono::milliseconds cap) { startProgramCap_ = cap; }
    // Where the version checks get their answer (tests); empty: platform::HttpGet.
    void SetHttpGet(HttpGetFn get);
    // Replaces how programs are started (tests); the default is RunHelperProgram.
    void SetProgramStarter(platform::ProgramStarter starter);

    // The dialogs, each made when first asked for and kept.
    NewConfigurationDialog& NewProjectDialog();
    OpenConfigurationDialog& OpenConfDialog();
    OptionsDialog& SoftOptionsDialog();
    CommSettingsDialog& ParGenDialog();
    RegisterMapDialog& SetAccessDialog();
    SerialUpdateDialog& BootSerDialog();
    EthernetUpdateDialog& BootTcpDialog();
    AboutBox& AboutDialog();
    LiveDialog& LiveView();
    // How many dialogs exist so far: none after the start.
    int DialogsMade() const;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void StartUp(const AppFolders& folders);
    void RestoreConfiguration();
    void TellUnreadableFiles();
    void CreateControls();
    void LayoutControls();
    void ShowActiveConfiguration();
    void ShowStepHints();
    // The file a save has just written, under the steps for a few seconds.
    void TellFileSaved(const std::optional<std::filesystem::path>& file);
    QString FileSavedText() const;
    void FormClose();
    // What the dialogs open now hold that is not saved.
    std::vector<DroppedDialog> DialogsWithUnsavedValues() const;
    // Moves a configuration read from the device that the user was naming into PROJECTS under a
    // name of its own; the name, or empty when there was none or it could not be moved.
    std::string KeepReadConfiguration();
    // Tells what the last run could not keep, once the window is up.
    void TellUnsavedAtQuit();
    QToolButton* MakeButton(const char* name, QStyle::StandardPixmap icon, QSize size);

    // How each dialog is made, on its first showing.
    std::unique_ptr<NewConfigurationDialog> MakeNewDialog();
    std::unique_ptr<OpenConfigurationDialog> MakeOpenDialog();
    std::unique_ptr<AboutBox> MakeAboutBox();
    std::unique_ptr<OptionsDialog> MakeOptionsDialog();
    std::unique_ptr<CommSettingsDialog> MakeCommSettingsDialog();
    std::unique_ptr<RegisterMapDialog> MakeRegisterMapDialog();
    std::unique_ptr<SerialUpdateDialog> MakeSerialDialog();
    std::unique_ptr<EthernetUpdateDialog> MakeEthernetDialog();
    std::unique_ptr<LiveDialog> MakeLiveDialog();
    // What the started programs of the update dialogs go through.
    platform::ProgramStarter Starter();

    AppState state_;
    platform::Prompts& prompts_;
    outputs::ConfigImage compiler_;
    QTimer timerUpdate_;
    std::chrono::milliseconds startProgramCap_ = platform::kStartProgramCap;
    platform::ProgramStarter starter_;
    HelperProgram helper_{*this};
    bool quitting_ = false;  // CloseOnQuitRequest is under way
    bool settingsWrittenAtQuit_ = false;
    HttpGetFn httpGet_;

    QLabel *L_SW_Code = nullptr, *L_SW_Desc = nullptr, *L_Begin = nullptr;
    QLabel* L_Step[8] = {};
    QLabel *L_Name_Conf = nullptr, *L_Name_Conf_L2 = nullptr, *L_Norvane = nullptr;
    QLabel* LL_Update = nullptr;
    QLabel* L_Saved = nullptr;
    widgets::PassingNote* savedNote_ = nullptr;
    std::filesystem::path savedFile_;
    QFrame *Shape1 = nullptr, *Shape2 = nullptr;
    QToolButton *Btn_New = nullptr, *Btn_Open = nullptr, *Btn_Prm_Gen = nullptr,
                *Btn_Set_Access = nullptr, *Btn_PROFIBUS_GSD = nullptr, *Btn_CreateBin = nullptr;
    QToolButton *Btn_Info = nullptr, *Btn_Opz = nullptr, *Btn_Report = nullptr, *Btn_Live = nullptr,
                *Btn_Close = nullptr;

    // Every dialog below, made or not; each joins it in the constructor.
    MadeWindows dialogs_;
    LazyWindow<NewConfigurationDialog> newProject_;
    LazyWindow<OpenConfigurationDialog> openConf_;
    LazyWindow<AboutBox> about_;
    LazyWindow<OptionsDialog> softOptions_;
    LazyWindow<CommSettingsDialog> parGen_;
    LazyWindow<RegisterMapDialog> setAccess_;
    LazyWindow<SerialUpdateDialog> bootSer_;
    LazyWindow<EthernetUpdateDialog> bootTcp_;
    LazyWindow<LiveDialog> live_;
};

}  // namespace tessel
