// A Device_Type that names no device generation ("01") is refused by every road to the device
// before anything is sent: tessel-cli update (with and without --compile), tessel-cli bank and
// the window's Update Device. Before, the image took the text "01" for generation 0 while the
// update path read it as the number 1, and loaded the Ethernet firmware into a serial device.
#include <filesystem>
#include <string>
#include <vector>

#include <QString>
#include <QToolButton>

#include <gtest/gtest.h>

#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "project/ParGenFile.h"
#include "serial_updater/support/DeviceStandIn.h"
#include "shell/MainWindow.h"
#include "support/FakePrompts.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace tessel::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kCli = fs::path(TESSEL_BIN_DIR) / "tessel-cli";
const std::string kOldImage = "the bank.bin compiled before";

// A portable program folder whose configuration P names no generation, with both firmware
// images in MASTER and an earlier bank.bin.
struct PlantOf01 {
    TempDir dir;
    PlantOf01() {
        project::ParGenFields fields;
        fields.Device_Type = "01";
        fs::create_directories(Conf() / "bin");
        project::WriteParGen(Conf() / "ParGen.xml", fields);
        dir.Write("PROJECTS/P/sdo.xml", "<COBID><ProfiBUS_IN/><ProfiBUS_OUT/></COBID>");
        dir.Write("PROJECTS/P/bin/bank.bin", kOldImage);
        dir.Write("MASTER/sim4810.sim", updater_test::Bytes(500, 1));
        dir.Write("MASTER/sim4810K.sim", updater_test::Bytes(700, 2));
    }
    fs::path Conf() const { return dir / "PROJECTS" / "P"; }
};

TEST(DeviceGeneration, DeviceTypeThatNamesNoGenerationIsRefusedBeforeAnythingIsSent) {
    PlantOf01 plant;
    const fs::path cli = plant.dir / "tessel-cli";  // portable: MASTER beside it
    fs::copy_file(kCli, cli);
    const std::string conf = platform::PathToUtf8(plant.Conf());
    const struct {
        const char* what;
        std::vector<std::string> args;  // PORT stands for the device's terminal
    } commands[] = {
        {"update", {"update", "PORT", conf, "--no-compile-check"}},
        {"update --compile", {"update", "PORT", conf, "--compile"}},
        {"bank", {"bank", conf}},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.what);
        updater_test::DeviceStandIn device(TESSEL_BIN_DIR "/bootsim", plant.dir.path(), {});
        std::vector<std::string> args = c.args;
        for (std::string& a : args)
            if (a == "PORT") a = device.Port();
        const ProgramResult result = RunProgram(cli, args);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find("Device_Type \"01\""), std::string::npos) << result.err;
        ASSERT_TRUE(device.Stop());
        EXPECT_EQ(device.Reported("frames"), 0u) << "something reached the device";
        EXPECT_EQ(ReadFile(plant.Conf() / "bin" / "bank.bin"), kOldImage);
    }

    platform::FakePrompts prompts;
    MainWindow window(plant.dir.path(), prompts);
    std::vector<QString> started;
    window.SetProgramStarter([&](const QString& program, const QString&, platform::ProgramEnded) {
        started.push_back(program);
    });
    window.State().OpenConfiguration("P");
    window.RunStepButton(window.findChild<QToolButton*>("Btn_CreateBin"));
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_TRUE(prompts.errors[0].contains("(value \"01\")")) << prompts.errors[0].toStdString();
    EXPECT_EQ(window.DialogsMade(), 0) << "an update dialog opened";
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(ReadFile(plant.Conf() / "bin" / "bank.bin"), kOldImage);
}

}  // namespace
}  // namespace tessel::testing
