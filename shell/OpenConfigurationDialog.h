// Open configuration: lists the configuration folders and returns the chosen name.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace tessel {
class ActiveConfiguration;
struct UiTextTable;
namespace platform {
class Prompts;
}

// Lists the configuration folders under PROJECTS and lets the user pick one. After Accepted the
// caller takes chosenName (possibly empty) and makes it the active configuration.
class OpenConfigurationDialog : public QDialog {
    Q_OBJECT
  public:
    // Lists the folders of `projectsDir`; `active` is preselected.
    OpenConfigurationDialog(const UiTextTable& texts, const std::filesystem::path& projectsDir,
                            const ActiveConfiguration& active, platform::Prompts& prompts,
                            QWidget* parent = nullptr);

    void ApplyTexts();
    // Re-reads the folder list and preselects the active configuration (or the first folder).
    void FillControls();
    // SL := the folder names under PROJECTS, sorted by name with letter case aside.
    void ListConfigurations();
    // Index in SL of `name`, compared with the letters a to z folded to upper case; -1 if absent.
    int FindConfiguration(const std::string& name) const;
    // The selection changed (mouse or keyboard).
    void ListBox1Click();

    std::vector<std::string> SL;  // folder names found at the last showing
    std::string chosenName;       // the chosen name; kept between showings

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void CreateControls();

    const UiTextTable& texts_;
    const std::filesystem::path& projectsDir_;
    const ActiveConfiguration& active_;
    platform::Prompts& prompts_;
    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
};

}  // namespace tessel
