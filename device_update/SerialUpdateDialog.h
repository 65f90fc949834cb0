// Update over RS232: picks the port and the parts, then starts Ser_4810_Update and waits for it.
#pragma once
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include <QDialog>

#include "device_update/UpdateFrame.h"
#include "device_update/UpdateParts.h"
#include "platform/PortList.h"
#include "platform/StartProgram.h"

class QComboBox;
class QLabel;
class QToolButton;

namespace tessel {
struct AppState;
namespace platform {
class Prompts;
}

// Serial update dialog: page 1 tells how to put the device into boot mode and takes the COM
// port, page 2 takes the update options and starts the serial updater Ser_4810_Update.
class SerialUpdateDialog : public QDialog {
    Q_OBJECT
  public:
    using PortLister = std::function<std::vector<platform::PortInfo>()>;

    SerialUpdateDialog(const AppState& state, platform::Prompts& prompts,
                       platform::ProgramStarter start, QWidget* parent = nullptr,
                       PortLister portLister = platform::AvailableSerialPorts);

    void ApplyTexts();
    // Page 1 with a fresh port list; runs at every showing.
    void FormShow();
    // The ports present now, sorted by name.
    std::vector<platform::PortInfo> EnumPorts() const;
    // Refills CB_Com and selects the first port.
    void RefreshPortList();
    void Btn_COM_ListClick() { RefreshPortList(); }
    void Btn_NextClick();
    void Btn_UpdateClick();

    UpdateOptions Options() const { return page2_.Options(); }
    // Where the port list comes from from now on (tests give their own ports).
    void UsePortLister(PortLister portLister) { portLister_ = std::move(portLister); }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void BuildPage1();
    void BuildPage2();
    void ShowPage1();
    void ShowPage2();

    const AppState& state_;
    platform::Prompts& prompts_;
    platform::ProgramStarter start_;
    PortLister portLister_;

    UpdateFrame frame_;
    std::array<QLabel*, 5> L_Steps_{};
    QComboBox* CB_Com = nullptr;
    QToolButton* Btn_COM_List = nullptr;
    UpdateOptionsPage page2_;
};

}  // namespace tessel
