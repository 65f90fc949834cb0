// Renders both pages of the two update dialogs to PNG files for the documentation:
//   update_screenshots <folder>
// writes update-serial-1.png, update-serial-2.png, update-ethernet-1.png, update-ethernet-2.png.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise. No packet is sent: the
// Ethernet dialog gets an echo client that answers by itself.
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QLineEdit>

#include "app/AppState.h"
#include "device_update/EthernetUpdateDialog.h"
#include "device_update/SerialUpdateDialog.h"
#include "localisation/UiTexts.h"
#include "platform/Prompts.h"
#include "support/FakePrompts.h"
#include "widgets/DialogFont.h"

namespace {

class AnsweringEcho : public tessel::platform::IcmpEcho {
  public:
    std::size_t Echo(const std::string&, std::string_view data,
                     std::chrono::milliseconds) override {
        return data.size();
    }
};

bool Save(QWidget& dialog, const QDir& folder, const char* name) {
    QApplication::processEvents();
    const QString file = folder.filePath(QString::fromLatin1(name));
    if (dialog.grab().save(file)) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: update_screenshots <folder>\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tessel::widgets::UseDialogFont();  // as the configurator draws its windows
    const QDir folder(QString::fromLocal8Bit(argv[1]));

    tessel::AppState state;
    tessel::FillDefaultTexts(state.UiTexts);
    tessel::platform::FakePrompts prompts;
    auto noStart = [](const QString&, const QString&, tessel::platform::ProgramEnded) {};
    bool ok = true;

    tessel::SerialUpdateDialog serial(state, prompts, noStart, nullptr, [] {
        using Kind = tessel::platform::PortInfo::Kind;
        return std::vector<tessel::platform::PortInfo>{
            {"ttyS0", "/dev/ttyS0", "", Kind::BuiltIn},
            {"ttyUSB0", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
             "FTDI FT232R USB UART", Kind::Adapter}};
    });
    serial.show();
    ok &= Save(serial, folder, "update-serial-1.png");
    serial.GoToUpdatePage();
    ok &= Save(serial, folder, "update-serial-2.png");
    serial.hide();

    tessel::EthernetUpdateDialog ethernet(state, prompts, noStart, nullptr,
                                          std::make_unique<AnsweringEcho>());
    ethernet.show();
    ethernet.PingDevice();
    ok &= Save(ethernet, folder, "update-ethernet-1.png");
    ethernet.GoToUpdatePage();
    ok &= Save(ethernet, folder, "update-ethernet-2.png");
    return ok ? 0 : 1;
}
