#pragma once
#include <chrono>
#include <filesystem>
#include <memory>

#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "outputs/USaveBincc.h"
#include "platform/Prompts.h"
#include "platform/StartProgram.h"
#include "shell/AppState.h"

class QFrame;

namespace tessel {

class TFNew_Project;
class TFOpenConf;
class TFAbout;
class TFSoftOptions;
class TFParGen;
class TFSetAccess;
class TFBootSer;
class TFBootTCP;

// The configurator's main window: the active configuration, the numbered workflow steps, the
// tool buttons and the two links. It owns the shared state and every dialog.
class TFTesselFirmWare : public QWidget {
    Q_OBJECT
  public:
    // Runs the start-up (FormCreate), then creates the dialogs once each, in their fixed order.
    TFTesselFirmWare(const std::filesystem::path& appDir, platform::Prompts& prompts,
                     QWidget* parent = nullptr);
    ~TFTesselFirmWare() override;

    // One handler for the nine step and tool buttons.
    void Btn_Click(QObject* sender);
    void Create_New_Project();
    void Open_Project();
    void Update_Device();
    int Select_Type_810() const;
    void Set_Lang();
    void Change_Language();
    void Start_Program(const QString& NomeSW, const QString& Parameter, unsigned char tipo);
    void L_NorvaneClick();
    void LL_UpdateLinkClick(const QString& Link);
    void Timer_UpdateTimer();
    // Switches the periodic version check on or off; switching on a running timer keeps its wait.
    void SetUpdateTimer(bool enabled);

    AppState& State() { return state_; }
    QTimer& Timer_Update() { return timerUpdate_; }
    // Shortens the wait for a started program (tests).
    void SetStartProgramCap(std::chrono::milliseconds cap) { startProgramCap_ = cap; }
    // Replaces how programs are started (tests); the default is Start_Program.
    void SetProgramStarter(platform::ProgramStarter starter);

    TFNew_Project& NewProjectDialog() { return *newProject_; }
    TFOpenConf& OpenConfDialog() { return *openConf_; }
    TFSoftOptions& SoftOptionsDialog() { return *softOptions_; }
    TFParGen& ParGenDialog() { return *parGen_; }
    TFSetAccess& SetAccessDialog() { return *setAccess_; }
    TFBootSer& BootSerDialog() { return *bootSer_; }
    TFBootTCP& BootTcpDialog() { return *bootTcp_; }
    TFAbout& AboutDialog() { return *about_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormCreate(const std::filesystem::path& appDir);
    void CreateControls();
    void LayoutControls();
    void CreateDialogs();
    void ShowActiveConfiguration();
    void FormClose();
    QToolButton* MakeButton(const char* name, QStyle::StandardPixmap icon, QSize size);

    AppState state_;
    platform::Prompts& prompts_;
    outputs::USaveBincc compiler_;
    QTimer timerUpdate_;
    std::chrono::milliseconds startProgramCap_ = platform::kStartProgramCap;
    platform::ProgramStarter starter_;

    QLabel *L_SW_Code = nullptr, *L_SW_Desc = nullptr, *L_Begin = nullptr;
    QLabel* L_Step[8] = {};
    QLabel *L_Name_Conf = nullptr, *L_Name_Conf_L2 = nullptr, *L_Norvane = nullptr;
    QLabel* LL_Update = nullptr;
    QFrame *Shape1 = nullptr, *Shape2 = nullptr;
    QToolButton *Btn_New = nullptr, *Btn_Open = nullptr, *Btn_Prm_Gen = nullptr,
                *Btn_Set_Access = nullptr, *Btn_PROFIBUS_GSD = nullptr, *Btn_CreateBin = nullptr;
    QToolButton *Btn_Info = nullptr, *Btn_Opz = nullptr, *Btn_Close = nullptr;

    std::unique_ptr<TFNew_Project> newProject_;
    std::unique_ptr<TFOpenConf> openConf_;
    std::unique_ptr<TFAbout> about_;
    std::unique_ptr<TFSoftOptions> softOptions_;
    std::unique_ptr<TFParGen> parGen_;
    std::unique_ptr<TFSetAccess> setAccess_;
    std::unique_ptr<TFBootSer> bootSer_;
    std::unique_ptr<TFBootTCP> bootTcp_;
};

}  // namespace tessel
