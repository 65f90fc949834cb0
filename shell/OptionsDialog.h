// Software Options: language, Internet and update check, editing preferences.
#pragma once
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "shell/VersionCheck.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

#include "app/AppState.h"

namespace tessel {
namespace platform {
class Prompts;
}

// Languages shown per page of the Language tab.
inline constexpr int kLanguageSlots = 6;

// Pages needed for `fileCount` language files: 0 files give 0 pages, 1 to 6 one page, ...
inline int LanguagePageCount(int fileCount) {
    return (fileCount + kLanguageSlots - 1) / kLanguageSlots;
}

// The language files of `languageDir`: regular files (or links to them) named <name>.lng whose
// name is a plain path component, sorted without regard to letter case. Folders, devices, sockets
// and links to anything but a file are left out; read-only files are listed.
std::vector<std::string> ListLanguageFiles(const std::filesystem::path& languageDir);
// The same over several folders; a name in more than one of them is listed once.
std::vector<std::string> ListLanguageFiles(const std::vector<std::filesystem::path>& languageDirs);

// Loads the named language into the texts and re-captions every window; gives the language now
// in use, which is "English" when the file has gone.
using LanguageSwitch = std::function<std::string(const std::string& name)>;

// The Software Options dialog: the user-interface language, internet access and the update check.
// Created once by the main window; every showing starts from the settings of `state`, and OK
// hands the choice back through Chosen(). A language chosen here applies at once, through
// `switchLanguage`; it becomes the setting only with OK, and Cancel (Escape, the close box)
// switches back to the language of the setting, so that the screen, this dialog and the settings
// file always name the same language.
class OptionsDialog : public QDialog {
    Q_OBJECT
  public:
    OptionsDialog(const AppState& state, platform::Prompts& prompts, LanguageSwitch switchLanguage,
                  QWidget* parent = nullptr);

    // Test hooks: the version request and the browser.
    void SetHttpGet(HttpGetFn get) { httpGet_ = std::move(get); }
    void SetUrlOpener(UrlOpenerFn open) { openUrl_ = std::move(open); }

    void ApplyTexts();
    void FillControls();

    void FillLanguageList();
    void ShowLanguagePage(int page);
    // Btn_Next shows the next page, Btn_Prev the previous one, within the pages there are.
    void TurnLanguagePage(QObject* sender);
    // A click on the flag or the name of slot 1 to 6 of the page shown.
    void ChooseLanguage(int slot);

    void UpdateCheckBoxStates();

    void ApplyAndClose();
    void CheckForUpdateNow();
    void OpenNewVersionPage(const QString& link);
    bool CheckForNewerVersion();
    static int VersionNumber(const std::string& Ver_str) { return tessel::VersionNumber(Ver_str); }

    // The options of the last showing confirmed with OK.
    const SoftwareOptions& Chosen() const { return chosen_; }
    int ShowPage() const { return showPage_; }
    const std::vector<std::string>& Languages() const { return SL_Languages; }
    const std::string& LanguageInUse() const { return languageInUse_; }

    // Closes; any result but OK takes back a language chosen in this showing.
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildTitlePanel();
    void BuildLanguagePage();
    void BuildConnectionPage();
    void BuildSoftSettingsPage();
    void ShowSlot(int slot, const std::string& name);
    void ShowPageLabel(int page);
    void ShowSelectedLanguage();
    std::string LanguageAt(int index) const;
    // The slot (1 to 6) whose flag or name is `control`; 0 for any other control.
    int SlotOf(const QObject* control) const;
    // The link to the new version, or the note that there is none, after a manual check.
    void ShowCheckOutcome();

    const AppState& state_;
    platform::Prompts& prompts_;
    LanguageSwitch switchLanguage_;
    HttpGetFn httpGet_;
    UrlOpenerFn openUrl_;

    int showPage_ = 1;
    std::vector<std::string> SL_Languages;  // file names with their extension, sorted
    std::string languageInUse_;             // becomes LanguageName on OK
    SoftwareOptions chosen_;
    bool checkFoundNewer_ = false;  // the last manual check found a newer version

    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QTabWidget* PC_Options = nullptr;
    QWidget* TS_Language = nullptr;
    QWidget* TS_Con_Options = nullptr;
    QWidget* TS_Soft_Settings = nullptr;
    QLabel* L_Sel_Lang = nullptr;
    std::array<QLabel*, kLanguageSlots> I_L{};
    std::array<QLabel*, kLanguageSlots> L_L{};
    QLabel* L_Page_Lang = nullptr;
    QPushButton* Btn_Prev = nullptr;
    QPushButton* Btn_Next = nullptr;
    QCheckBox* CB_En_Con = nullptr;
    QCheckBox* CB_Update = nullptr;
    QPushButton* Btn_Check_Update = nullptr;
    QLabel* LL_Check_Update = nullptr;
    QCheckBox* CB_Soft_Set_Jump_Table = nullptr;
    QCheckBox* CB_DoubleClick_Auto_Size = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
};

}  // namespace tessel
