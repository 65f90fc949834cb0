// Update over Ethernet: checks the device with a ping, writes Lanflash.xml and starts the
// maker's Ethernet updater.
#pragma once
#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <QDialog>

#include "device_update/UpdateFrame.h"
#include "device_update/UpdateParts.h"
#include "localisation/TextNames.h"
#include "platform/IcmpEcho.h"
#include "platform/StartProgram.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessel {
struct AppState;
namespace platform {
class Prompts;
}

// Time as the ping check sees it; tests give a fake one, so the 10 s bound costs them nothing.
struct PingClock {
    std::function<std::chrono::milliseconds()> now;        // monotonic
    std::function<void(std::chrono::milliseconds)> pause;  // wait, letting the windows repaint
};
// The steady clock, and pauses that repaint the windows but take no user input, so no click
// can start a second check or close the dialog in the middle of one.
PingClock SystemPingClock();

// Data text of every echo request: 24 bytes.
inline constexpr std::string_view kPingData = "abcdefghijklmnopqrstuvwa";
// The check ends once this many echoes were answered...
inline constexpr int kPingAnswersNeeded = 2;
// ...or once this much time has passed since it began.
inline constexpr std::chrono::milliseconds kPingBound{10000};
// Pause after each echo, in which the windows repaint.
inline constexpr std::chrono::milliseconds kPingPause{10};

// Ethernet update dialog: page 1 takes the device's IP address and checks with ping that the
// device answers, page 2 takes the update options, writes Lanflash.xml and starts the Ethernet
// updater Lanflash.
class EthernetUpdateDialog : public QDialog {
    Q_OBJECT
  public:
    EthernetUpdateDialog(const AppState& state, platform::Prompts& prompts,
                         platform::ProgramStarter start, QWidget* parent = nullptr,
                         std::unique_ptr<platform::IcmpEcho> echo = platform::MakeSystemIcmpEcho(),
                         PingClock clock = SystemPingClock());

    void ApplyTexts();
    // Page 1, the remembered address when it is valid, no ping result; runs at every showing.
    void FillControls();
    // Writes Lanflash.xml (beside the program, or installed in the data folder) from the controls.
    // Throws platform::FileError.
    void WriteLanflashFile();
    void PingDevice();      // LbButton1
    void GoToUpdatePage();  // LbButton2
    void StartUpdater();    // LbButton4
    // The echo client's answer: the number of data bytes of the reply, 0 for none.
    void PingReply(std::size_t bytesReceived);

    UpdateOptions Options() const { return page2_.Options(); }
    // The address that Next took on to page 2 in this showing, to be remembered for the next
    // one; no value when Next was not taken.
    const std::optional<std::string>& ConfirmedAddress() const { return confirmedAddress_; }
    // The echo client and the clock of the ping check from now on (tests give fakes).
    void UseEchoLayer(std::unique_ptr<platform::IcmpEcho> echo) { echo_ = std::move(echo); }
    void UsePingClock(PingClock clock) { clock_ = std::move(clock); }
    // The four address fields joined with ".", unchecked.
    QString AddressText() const;
    // The address the ping check sends to: the fields as numbers when they are four octets.
    std::string PingHost() const;

    bool pingAnswered = false;  // the last ping check found the device
    int ping_ = 0;              // latest echo: 0 none yet, 1 answered with data, 2 no answer

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildPage1();
    void BuildPage2();
    void ShowPage1();
    void ShowPage2();
    void PingUntilAnswered(const std::string& host);
    void ShowPingResult(Text text, const QColor& colour);
    void TellPingNotSent(const platform::IcmpError& error);
    bool DotMovesOn(const QString& typed, QLineEdit* next);

    const AppState& state_;
    platform::Prompts& prompts_;
    platform::ProgramStarter start_;
    std::unique_ptr<platform::IcmpEcho> echo_;
    PingClock clock_;
    std::optional<std::string> confirmedAddress_;

    UpdateFrame frame_;
    QLabel* L_IP_Address = nullptr;
    std::array<QLineEdit*, 4> E_IP_{};
    std::array<QLabel*, 3> dots_{};
    QLabel* L_Ping = nullptr;
    QPushButton* Btn_Ping = nullptr;
    QLabel* LPing = nullptr;
    UpdateOptionsPage page2_;
};

}  // namespace tessel
