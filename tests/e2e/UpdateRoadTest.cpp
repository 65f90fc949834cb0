// The road of one update through the running configurator (offscreen): a new configuration, its
// communication settings and register map, Update Device, the update dialog of its generation,
// and the updater program that the dialog starts.
//   Generation 0: the real Ser_4810_Update loads a bootsim device over a pseudo-terminal.
//   Generation 1: a stand-in Lanflash checks that Lanflash.xml was ready when it started.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "device_update/EthernetUpdateDialog.h"
#include "device_update/SerialUpdateDialog.h"
#include "editors/CommSettingsDialog.h"
#include "editors/RegisterMapDialog.h"
#include "localisation/FillText.h"
#include "outputs/ConfigImage.h"
#include "platform/IcmpEcho.h"
#include "platform/Prompts.h"
#include "project/Configuration.h"
#include "project/ParGenFile.h"
#include "project/SdoFile.h"
#include "shell/MainWindow.h"
#include "shell/NewConfigurationDialog.h"
#include "support/FakePrompts.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

namespace tessel::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFirmwareRegionSize = 128 * 1024;
constexpr std::size_t kConfigurationRegionSize = 16 * 1024;

std::string Firmware(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return bytes;
}

constexpr std::size_t kBlockSize = 128;

// Checks a dumped region: the image from its start, the last block filled up however the
// updater fills it, and erased memory (0xFF) behind. Reports the first wrong offset only.
::testing::AssertionResult HoldsImage(const std::string& region, const std::string& image,
                                      std::size_t regionSize) {
    if (region.size() != regionSize)
        return ::testing::AssertionFailure() << "region of " << region.size() << " bytes";
    const std::size_t used = (image.size() + kBlockSize - 1) / kBlockSize * kBlockSize;
    for (std::size_t i = 0; i < regionSize; ++i) {
        const bool ok =
            i < image.size() ? region[i] == image[i] : (i < used || region[i] == '\xFF');
        if (!ok)
            return ::testing::AssertionFailure() << "byte " << i << " is 0x" << std::hex
                                                 << (static_cast<unsigned>(region[i]) & 0xFF);
    }
    return ::testing::AssertionSuccess();
}

template <class W>
W* Child(QObject& parent, const char* name) {
    W* w = parent.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << "no control " << name;
    return w;
}

// Answers echoes to the loopback address only; the ping itself is tested on its own.
class LoopbackEcho : public platform::IcmpEcho {
  public:
    std::size_t Echo(const std::string& host, std::string_view data,
                     std::chrono::milliseconds) override {
        return host == "127.0.0.1" ? data.size() : 0;
    }
};

// bootsim on a pseudo-terminal; it ends, writing its memory dump, when its input is closed.
class BootSim {
  public:
    explicit BootSim(const fs::path& dumpDir, const QStringList& switches = {}) {
        process_.setProgram(QStringLiteral(TESSEL_BIN_DIR "/bootsim"));
        process_.setArguments(QStringList{"--dump", QString::fromStdString(dumpDir.string())} +
                              switches);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start();
        if (process_.waitForStarted(5000) && process_.waitForReadyRead(5000))
            pty_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
    ~BootSim() { Stop(); }
    const QString& Pty() const { return pty_; }
    bool Stop() {
        if (process_.state() == QProcess::NotRunning) return true;
        process_.closeWriteChannel();
        return process_.waitForFinished(10000);
    }

  private:
    QProcess process_;
    QString pty_;
};

class UpdateRoadTest : public ::testing::Test {
  protected:
    UpdateRoadTest() {
        qputenv("TESSEL_UPDATER_AUTOCLOSE", "1");  // the updater closes itself when done
        fs::create_directories(appDir);
        window = std::make_unique<MainWindow>(appDir, prompts);
        window->SetStartProgramCap(std::chrono::seconds(60));
    }

    AppState& State() { return window->State(); }

    // Waits in the event loop until the program the dialog started has ended.
    bool ProgramEnded() {
        return QTest::qWaitFor([this] { return !window->HelperProgramRunning(); }, 60000);
    }

    void Click(const char* button) { window->RunStepButton(Child<QToolButton>(*window, button)); }

    // Runs `act` once the dialog shows, however many other windows come and go before it; the
    // dialog is closed afterwards in any case.
    static void WhenVisible(QDialog& dialog, std::function<void()> act) {
        auto* poll = new QTimer(&dialog);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, &dialog, [&dialog, act, poll] {
            if (!dialog.isVisible()) return;
            poll->deleteLater();
            poll->stop();
            act();
            if (dialog.isVisible()) dialog.done(QDialog::Rejected);
        });
        poll->start();
    }

    // Runs `act` inside the dialog's modal showing; the dialog is closed afterwards in any case,
    // so a step that fails cannot leave the test waiting.
    static void WhenShown(QDialog& dialog, std::function<void()> act) {
        QTimer::singleShot(0, &dialog, [&dialog, act] {
            act();
            if (dialog.isVisible()) dialog.done(QDialog::Rejected);
        });
    }

    // Steps 1 to 3 of the main window: a new configuration, its settings, a register map.
    void CreateConfiguration(int generation) {
        NewConfigurationDialog& create = window->NewProjectDialog();
        WhenShown(create, [&] {
            Child<QLineEdit>(create, "E_New_Proj")->setText("Plant A");
            create.CreateAndClose();
        });
        Click("Btn_New");
        ASSERT_TRUE(State().Active.IsOpen());

        CommSettingsDialog& settings = window->ParGenDialog();
        WhenShown(settings, [&] {
            Child<QComboBox>(settings, "CB_Select_Device")->setCurrentIndex(generation);
            Child<QLineEdit>(settings, "E_B_IN_PROFI_Slave")->setText("16");
            Child<QLineEdit>(settings, "E_B_OUT_PROFI_Slave")->setText("8");
            settings.SaveAndClose();
        });
        Click("Btn_Prm_Gen");

        RegisterMapDialog& access = window->SetAccessDialog();
        WhenShown(access, [&] {
            const char* read[] = {"0", "0", "1"};
            const char* write[] = {"100", "2", "3"};
            for (int c = 0; c < 3; ++c) {
                access.ASG_Read->item(0, c + 1)->setText(read[c]);
                access.ASG_Write->item(0, c + 1)->setText(write[c]);
            }
            access.SaveAndClose();
        });
        Click("Btn_Set_Access");
        ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front().toStdString();
    }

    fs::path BankBin() { return State().Active.Folder() / "bin" / "bank.bin"; }

    TempDir dir;
    const fs::path appDir = dir.path() / "Tessel App";
    platform::FakePrompts prompts;
    std::unique_ptr<MainWindow> window;
};

TEST_F(UpdateRoadTest, Generation0LoadsFirmwareAndBankBinIntoTheDevice) {
    fs::copy_file(TESSEL_BIN_DIR "/Ser_4810_Update", appDir / "Ser_4810_Update");
    const std::string firmware = Firmware(5000);  // not a whole number of 128-byte blocks
    dir.Write("Tessel App/MASTER/sim4810.sim", firmware);
    const fs::path dumps = dir.path() / "device";
    fs::create_directories(dumps);
    BootSim device(dumps);
    ASSERT_FALSE(device.Pty().isEmpty()) << "bootsim gave no terminal";

    CreateConfiguration(0);
    SerialUpdateDialog& serial = window->BootSerDialog();
    serial.UsePortLister([&] {
        return std::vector<platform::PortInfo>{{"bootsim", device.Pty()}};
    });
    bool shown = false;
    WhenShown(serial, [&] {
        shown = true;
        serial.GoToUpdatePage();
        serial.StartUpdater();
        EXPECT_TRUE(ProgramEnded());
    });
    Click("Btn_CreateBin");
    ASSERT_TRUE(shown) << "Update Device opened no serial dialog";
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front().toStdString();

    ASSERT_TRUE(device.Stop());
    const std::string bank = ReadFile(BankBin());
    ASSERT_FALSE(bank.empty());
    EXPECT_TRUE(HoldsImage(ReadFile(dumps / "region0.bin"), firmware, kFirmwareRegionSize));
    EXPECT_TRUE(HoldsImage(ReadFile(dumps / "region1.bin"), bank, kConfigurationRegionSize));
}

TEST_F(UpdateRoadTest, Generation1WritesLanflashXmlBeforeStartingTheEthernetUpdater) {
    fs::copy_file(TESSEL_STANDIN_DIR "/Lanflash", appDir / "Lanflash");
    dir.Write("Tessel App/MASTER/sim4810K.sim", Firmware(300));

    CreateConfiguration(1);
    EthernetUpdateDialog& ethernet = window->BootTcpDialog();
    ethernet.UseEchoLayer(std::make_unique<LoopbackEcho>());
    bool shown = false;
    WhenShown(ethernet, [&] {
        shown = true;
        const char* octets[] = {"127", "0", "0", "1"};
        for (int i = 0; i < 4; ++i)
            Child<QLineEdit>(ethernet, ("E_IP" + std::to_string(i + 1)).c_str())
                ->setText(octets[i]);
        ethernet.PingDevice();
        ethernet.GoToUpdatePage();
        ethernet.StartUpdater();
        EXPECT_TRUE(ProgramEnded());
    });
    Click("Btn_CreateBin");
    ASSERT_TRUE(shown) << "Update Device opened no Ethernet dialog";
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front().toStdString();

    EXPECT_EQ(ReadFile(BankBin()).size(), 6144u);
    EXPECT_EQ(ReadFile(appDir / "Lanflash.report"),
              "arguments 0\n"
              "xml present\n"
              "ip 127.0.0.1\n"
              "file " +
                  (appDir / "MASTER" / "sim4810K.sim").string() +
                  " present\n"
                  "file " +
                  BankBin().string() + " present\n");
    EXPECT_EQ(State().LastIpAddress, "127.0.0.1");
}

// A device whose configuration folder is lost, and a configurator without a configuration: Update
// Device offers the read, the serial updater reads the device in its read mode, and the
// configuration it held opens under the name typed, compiling to the image on the device.
TEST_F(UpdateRoadTest, ReadFromDeviceOpensTheConfigurationTheDeviceHolds) {
    const ScopedEnvironment noStartWait("TESSEL_UPDATER_BUDGETS", "start=1");  // bootsim needs none
    fs::copy_file(TESSEL_BIN_DIR "/Ser_4810_Update", appDir / "Ser_4810_Update");
    const fs::path lost = dir.path() / "lost";
    fs::create_directories(lost);
    project::ParGenFields fields;
    fields.TCP_IP_4 = "77";
    project::WriteParGen(lost / "ParGen.xml", fields);
    project::WriteSdo(lost / "sdo.xml", {{{"100", "1", "2", "Pump"}}, {{"7", "3", "4", ""}}, 1, 1});
    outputs::ConfigImage compiler;
    compiler.CompileBankImage(project::ReadConfiguration(lost));
    const std::string image(compiler.Image().begin(), compiler.Image().end());
    const fs::path device = dir.path() / "device";
    dir.Write("device/region1.bin", image);
    BootSim bootsim(device, {"--load", QString::fromStdString(device.string())});
    ASSERT_FALSE(bootsim.Pty().isEmpty()) << "bootsim gave no terminal";

    SerialUpdateDialog& serial = window->BootSerDialog();
    serial.UsePortLister([&] {
        return std::vector<platform::PortInfo>{{"bootsim", bootsim.Pty()}};
    });
    NewConfigurationDialog& name = window->NewProjectDialog();
    QString offeredAs;
    WhenShown(serial, [&] {
        WhenVisible(name, [&] {
            offeredAs = name.windowTitle();
            Child<QLineEdit>(name, "E_New_Proj")->setText("Plant B recovered");
            name.CreateAndClose();
        });
        serial.ReadFromDevice();
        EXPECT_TRUE(ProgramEnded());
    });
    ASSERT_FALSE(State().Active.IsOpen());
    Click("Btn_CreateBin");
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front().toStdString();
    EXPECT_EQ(offeredAs.toStdString(), State().T(Text::ReadConfigurationTitle));
    ASSERT_TRUE(State().Active.IsOpen());
    EXPECT_EQ(State().Active.Name(), "Plant B recovered");
    EXPECT_EQ(Child<QLabel>(*window, "L_Name_Conf_L2")->text(), "Plant B recovered");
    EXPECT_EQ(ReadFile(BankBin()), image);
    outputs::ConfigImage again;
    again.CompileBankImage(project::ReadConfiguration(State().Active.Folder()));
    EXPECT_EQ(std::string(again.Image().begin(), again.Image().end()), image);
    EXPECT_FALSE(fs::exists(serial.ReadFolder()));
    // The name dialog is New again for the next configuration.
    EXPECT_EQ(name.windowTitle().toStdString(), State().T(Text::NewTitle));
    ASSERT_TRUE(bootsim.Stop());
}

// A device that stops answering in the firmware write: the real updater ends with its outcome, and
// the serial dialog's page 2 says what happened and that the device now holds a partial firmware
// and must be updated again before it leaves boot mode.
TEST_F(UpdateRoadTest, FailedFirmwareWriteLeavesThePartialFirmwareWarningOnPage2) {
    const ScopedEnvironment budgets("TESSEL_UPDATER_BUDGETS", "start=1,ack=1000,block=3000");
    fs::copy_file(TESSEL_BIN_DIR "/Ser_4810_Update", appDir / "Ser_4810_Update");
    dir.Write("Tessel App/MASTER/sim4810.sim", Firmware(5000));
    const fs::path dumps = dir.path() / "device";
    fs::create_directories(dumps);
    BootSim device(dumps, {"--stop-after", "5"});  // the protection read and 4 blocks
    ASSERT_FALSE(device.Pty().isEmpty()) << "bootsim gave no terminal";

    CreateConfiguration(0);
    SerialUpdateDialog& serial = window->BootSerDialog();
    serial.UsePortLister([&] {
        return std::vector<platform::PortInfo>{{"bootsim", device.Pty()}};
    });
    QString told;
    WhenShown(serial, [&] {
        serial.GoToUpdatePage();
        serial.StartUpdater();
        EXPECT_TRUE(ProgramEnded());
        told = Child<QLabel>(serial, "L_Outcome")->text();
    });
    Click("Btn_CreateBin");
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front().toStdString();
    const std::string shown = told.toStdString();
    EXPECT_TRUE(shown.starts_with(State().T(Text::StepFirmwareWrite) + ": ")) << shown;
    EXPECT_NE(shown.find("0x004200"), std::string::npos) << shown;
    EXPECT_TRUE(shown.ends_with(State().T(Text::PartialFirmware))) << shown;
}

// A read from a device that does not answer says why, where, and what to do, and leaves no folder.
TEST_F(UpdateRoadTest, ReadFromASilentDeviceSaysWhyAndLeavesNoFolder) {
    const ScopedEnvironment noStartWait("TESSEL_UPDATER_BUDGETS", "start=1");
    fs::copy_file(TESSEL_BIN_DIR "/Ser_4810_Update", appDir / "Ser_4810_Update");
    BootSim silent(dir.path() / "device", {"--stop-after", "0"});
    ASSERT_FALSE(silent.Pty().isEmpty()) << "bootsim gave no terminal";
    SerialUpdateDialog& serial = window->BootSerDialog();
    serial.UsePortLister([&] {
        return std::vector<platform::PortInfo>{{"bootsim", silent.Pty()}};
    });
    WhenShown(serial, [&] {
        serial.ReadFromDevice();
        EXPECT_TRUE(ProgramEnded());
    });
    Click("Btn_CreateBin");
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0].toStdString(),
              FillText(State().T(Text::CheckNoAnswer),
                       {silent.Pty().toStdString(), State().T(Text::ActionReadAgain)}));
    EXPECT_FALSE(fs::exists(serial.ReadFolder()));
    EXPECT_FALSE(State().Active.IsOpen());
}

}  // namespace
}  // namespace tessel::testing
