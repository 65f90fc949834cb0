// New configuration: asks for a name and creates its folder.
#pragma once
#include <filesystem>
#include <string>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessel {
struct UiTextTable;
namespace platform {
class Prompts;
}

// Creates a new, empty configuration folder under PROJECTS. exec() gives Accepted only once the
// folder exists; the caller then opens CreatedName(). For a configuration read from a device
// (AdoptNext) the same name rules give the folder that the read configuration moves into.
class NewConfigurationDialog : public QDialog {
    Q_OBJECT
  public:
    // The new folder goes into `projectsDir`.
    NewConfigurationDialog(const UiTextTable& texts, const std::filesystem::path& projectsDir,
                           platform::Prompts& prompts, QWidget* parent = nullptr);

    void ApplyTexts();
    // Empties the name field and focuses it; runs on every showing.
    void FillControls();
    // Checks the typed name, creates the folder and its bin sub-folder and closes with Accepted;
    // on any refusal shows the error and stays open with the name.
    void CreateAndClose();
    // The name of the folder the last accepted showing created.
    const std::string& CreatedName() const { return created_; }
    // The next showing names the configuration read from a device that waits in `folder`: its
    // captions say so, and OK moves it into the folder it creates. Cancel, Escape and the close
    // box first ask whether to drop it; after a drop it stays where it is, for the caller.
    void AdoptNext(const std::filesystem::path& folder);
    // From now on a read configuration is dropped without a question (the system ends the
    // program, and nobody is there to answer).
    void DropWithoutAsking() { askBeforeDropping_ = false; }
    // The folder of a read configuration that the dialog names now; empty for New.
    const std::filesystem::path& Adopting() const { return adopting_; }
    void reject() override;
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void CreateControls();
    // The message for a folder the file system refused to create.
    std::string RefusalText() const;

    const UiTextTable& texts_;
    const std::filesystem::path& projectsDir_;
    platform::Prompts& prompts_;
    std::string created_;
    std::filesystem::path adopting_;  // the read configuration the showing names; empty for New
    bool askBeforeDropping_ = true;
    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* E_New_Proj = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
};

}  // namespace tessel
