// Update over RS232: picks the port and the parts, then starts Ser_4810_Update.
#pragma once
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>

#include "device_update/UpdateFrame.h"
#include "device_update/UpdateParts.h"
#include "device_update/UpdatePreflight.h"
#include "platform/PortAccess.h"
#include "platform/PortList.h"
#include "platform/StartProgram.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace tessel {
struct AppState;
struct UiTextTable;
namespace platform {
class Prompts;
}

// Serial update dialog: page 1 tells how to put the device into boot mode and takes the port
// (listed, or a typed device path), page 2 takes the update options and starts the serial updater
// Ser_4810_Update once this user may open the port; when it has ended, page 2 says under the
// options how the update went, as the updater's window said it (and, after a firmware that did not
// arrive whole, that the device must be updated again before it leaves boot mode). "Read from
// device" on page 1 has the updater read the configuration the device holds into a new folder
// instead, which the dialog hands back (TakeReadFolder) and closes, or says why nothing was read;
// shown for reading only (no configuration open), page 1 offers nothing else. The updater's
// window speaks the language the dialog shows.
class SerialUpdateDialog : public QDialog {
    Q_OBJECT
  public:
    using PortLister = std::function<std::vector<platform::PortInfo>()>;
    using PortChecker = std::function<platform::PortAccess(const std::string& device)>;

    // On the machine's serial ports, each checked before the updater starts.
    SerialUpdateDialog(const AppState& state, platform::Prompts& prompts,
                       platform::ProgramStarter start, QWidget* parent = nullptr);
    // On the given ports, which are not the machine's: they pass unchecked unless a checker is
    // given.
    SerialUpdateDialog(const AppState& state, platform::Prompts& prompts,
                       platform::ProgramStarter start, QWidget* parent, PortLister portLister,
                       PortChecker portChecker = AcceptEveryPort);

    void ApplyTexts();
    // Page 1 with a fresh port list; runs at every showing.
    void FillControls();
    // The ports present now, in the order they are offered (platform::SortPorts).
    std::vector<platform::PortInfo> EnumPorts() const;
    // Refills CB_Com and chooses a port: the one chosen before when it is still listed, else the
    // one the updater was last started on (listed, or typed when its device is still there), else
    // the first.
    void RefreshPortList();
    // Where an entry of CB_Com keeps its whole label (PortLabel); its text is the port's name.
    static constexpr int kPortLabelRole = Qt::UserRole + 1;
    // How CB_Com's open list names a port: its name, with the adapter's maker and product, the
    // system's name for it, or that no hardware is behind it (the field shows the name).
    static QString PortLabel(const platform::PortInfo& port, const UiTextTable& texts);
    void GoToUpdatePage();
    // Starts the updater once the port, the updater and the ticked images are there; the dialog
    // hears of its end from the event loop.
    void StartUpdater();
    // Starts the updater in its read mode; a configuration it read closes the dialog, when the
    // updater has ended, with Accepted and waits in ReadFolder() for the main window.
    void ReadFromDevice();
    // Shows the dialog modally with page 1 only, for reading: there is no configuration to update.
    int ExecForReading();
    // Where the updater reads a configuration to (beside PROJECTS, out of the Open list's way).
    std::filesystem::path ReadFolder() const;
    // The folder of the configuration read at the last showing, once; nothing when none was.
    std::optional<std::filesystem::path> TakeReadFolder() { return std::exchange(readFolder_, {}); }

    UpdateOptions Options() const { return page2_.Options(); }
    // Page 2, under the options: how the update went, from the outcome the updater handed on in
    // its last line; nothing for an updater that did not run to its end (an error box told it).
    void ShowUpdateOutcome(const platform::ProgramOutcome& ended);
    // Where the port list comes from from now on (tests give their own ports).
    void UsePortLister(PortLister portLister) { portLister_ = std::move(portLister); }
    // The device the updater is to open: the listed port whose name is shown, else the typed text
    // as a device path (TypedPortLocation).
    QString ChosenPortLocation() const;

    static platform::PortAccess AcceptEveryPort(const std::string&) { return {}; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void BuildPage1();
    void BuildPage2();
    void ShowPage1();
    void ShowPage2();
    // True when this user may open the port; otherwise tells the user why not, and goes back to
    // the port when it is not there.
    bool PortOpens(const std::string& device);
    // Page 1 with the port's text selected.
    void ChoosePortAgain();
    // Keeps `port` for the next showing (app/LastPort.h).
    void RememberPort(const std::string& port);
    // Ser_4810_Update beside the configurator (or, installed, in the helper folder).
    std::filesystem::path UpdaterProgram() const;
    // True when every needed file is there; otherwise tells the user which is not, and why.
    bool AllThere(const std::vector<NeededFile>& needs);
    // Starts the updater; `ended` follows (guarded) when it has ended.
    void StartUpdaterProgram(const std::filesystem::path& updater, const std::string& line,
                             platform::ProgramEnded ended);
    // Tells a start that failed or an updater that crashed; its own outcome it shows itself.
    void TellUnusualEnding(const platform::ProgramOutcome& outcome,
                           const std::filesystem::path& updater);
    void ShowOutcomeText(const std::string& text, bool failure);
    void HideOutcome();
    // Names the language file of the texts shown to the updater that starts next.
    void PassLanguage() const;
    // After a read: a whole configuration in `folder` closes the dialog for the main window to
    // name; anything else is told and the folder removed.
    void TakeWhatWasRead(const platform::ProgramOutcome& outcome,
                         const std::filesystem::path& updater, const std::filesystem::path& folder);

    const AppState& state_;
    platform::Prompts& prompts_;
    platform::ProgramStarter start_;
    PortLister portLister_;
    PortChecker portChecker_;

    UpdateFrame frame_;
    std::array<QLabel*, 5> L_Steps_{};
    QComboBox* CB_Com = nullptr;
    QToolButton* Btn_COM_List = nullptr;
    QPushButton* Btn_Read = nullptr;
    UpdateOptionsPage page2_;
    QLabel* L_Outcome = nullptr;  // page 2, under the options, once the updater has ended
    bool readOnly_ = false;
    std::optional<std::filesystem::path> readFolder_;
    bool portNotKeptTold_ = false;
};

}  // namespace tessel
