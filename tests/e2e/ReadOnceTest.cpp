// Each user action reads each project file at most once: what it checks, compiles, writes and
// shows all comes from one reading of the configuration, in the window and in tessel-cli alike.
#include <QDialog>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "device_update/SerialUpdateDialog.h"
#include "editors/CommSettingsDialog.h"
#include "editors/RegisterMapDialog.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"
#include "project/ParGenFile.h"
#include "shell/MainWindow.h"
#include "support/FakePrompts.h"
#include "support/FileOpens.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace tessel {
namespace {

namespace fs = std::filesystem;
using tessel::testing::FileOpens;
using tessel::testing::TempDir;

const fs::path kCli = fs::path(TESSEL_BIN_DIR) / "tessel-cli";

// A program folder with the configuration P: generation 0 with every value, two register rows,
// nothing for the check to warn about.
struct Plant {
    TempDir dir;
    Plant() {
        dir.Write("PROJECTS/P/ParGen.xml", project::ParGenToXml(project::ParGenFields{}));
        dir.Write("PROJECTS/P/sdo.xml",
                  "<COBID><ProfiBUS_IN><row Address=\"1\" Add_Profi_Hi=\"0\" Add_Profi_Lo=\"1\" "
                  "Mnemonic=\"a\"/></ProfiBUS_IN><ProfiBUS_OUT><row Address=\"2\" "
                  "Add_Profi_Hi=\"0\" Add_Profi_Lo=\"1\" Mnemonic=\"b\"/></ProfiBUS_OUT></COBID>");
        fs::create_directories(Conf() / "bin");
        fs::create_directories(dir / "out");
    }
    fs::path Conf() const { return dir / "PROJECTS" / "P"; }
    std::string Out(const std::string& name) const {
        return platform::PathToUtf8(dir / "out" / name);
    }
};

struct Expected {
    int parGen, sdo;
};

void ExpectOpens(FileOpens& opens, const std::string& action, Expected expected) {
    auto counted = opens.Take();
    EXPECT_EQ(counted["ParGen.xml"], expected.parGen) << action;
    EXPECT_EQ(counted["sdo.xml"], expected.sdo) << action;
}

// Closes the dialog as soon as its showing runs its event loop.
void CloseWhenShown(QDialog& dialog) {
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.done(QDialog::Rejected); });
}

TEST(ReadOnce, EachWindowActionOpensEachProjectFileOnce) {
    Plant plant;
    platform::FakePrompts prompts;
    MainWindow w(plant.dir.path(), prompts);
    w.State().OpenConfiguration("P");
    const auto click = [&w](const char* name) { w.RunStepButton(w.findChild<QToolButton*>(name)); };
    FileOpens opens(plant.Conf());
    ASSERT_TRUE(opens.Watching());

    CloseWhenShown(w.BootSerDialog());
    click("Btn_CreateBin");  // the check, the image, the choice of dialog
    EXPECT_TRUE(fs::exists(plant.Conf() / "bin" / "bank.bin"));
    ExpectOpens(opens, "Update Device", {1, 1});

    prompts.saveAnswers.push_back(platform::Q(plant.Out("report.pdf")));
    click("Btn_Report");
    EXPECT_TRUE(fs::exists(plant.dir / "out" / "report.pdf"));
    ExpectOpens(opens, "Report", {1, 1});

    prompts.saveAnswers.push_back(platform::Q(plant.Out("gateway.gsd")));
    click("Btn_PROFIBUS_GSD");
    EXPECT_TRUE(fs::exists(plant.dir / "out" / "gateway.gsd"));
    ExpectOpens(opens, "PROFIBUS GSD", {1, 0});

    CloseWhenShown(w.ParGenDialog());
    click("Btn_Prm_Gen");
    ExpectOpens(opens, "Set Communication", {1, 0});

    CloseWhenShown(w.SetAccessDialog());
    click("Btn_Set_Access");
    ExpectOpens(opens, "Set Access", {1, 1});
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_TRUE(prompts.warnings.empty());
}

TEST(ReadOnce, EachCommandOpensEachProjectFileOnce) {
    Plant plant;
    const std::string conf = platform::PathToUtf8(plant.Conf());
    tessel::testing::WriteFile(plant.dir / "out" / "map.csv",
                               "table,address,profibus_high,profibus_low,mnemonic\r\n"
                               "read,1,0,1,a\r\nwrite,2,0,1,b\r\n");
    const struct {
        std::vector<std::string> args;
        Expected opens;
    } commands[] = {
        {{"check", conf}, {1, 1}},         {{"report", conf, plant.Out("report.html")}, {1, 1}},
        {{"bank", conf}, {1, 1}},          {{"gsd", conf, plant.Out("gateway.gsd")}, {1, 0}},
        {{"map", "export", conf}, {0, 1}}, {{"map", "import", conf, plant.Out("map.csv")}, {1, 0}},
    };
    FileOpens opens(plant.Conf());
    ASSERT_TRUE(opens.Watching());
    for (const auto& c : commands) {
        const auto result = tessel::testing::RunProgram(kCli, c.args);
        EXPECT_EQ(result.exitCode, 0) << c.args[0] << ": " << result.err;
        ExpectOpens(opens, c.args[0], c.opens);
    }
    // Compiling and choosing the firmware before the update: the port is never reached here.
    tessel::testing::RunProgram(kCli, {"update", plant.Out("no-port"), conf, "--compile"});
    ExpectOpens(opens, "update --compile", {1, 1});
}

}  // namespace
}  // namespace tessel
