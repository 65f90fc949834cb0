// Every file that the device, its updaters or the next start of the configurator reads, written by
// the programs' own writers from fixed inputs and compared byte for byte with the files kept in
// tests/data/golden. The Linux and the Windows builds run the same cases against the same files,
// so a text stream's line ends, the C library's number formatting or a lost non-ASCII character
// on either system shows as a difference here.
//   TESSEL_UPDATE_GOLDEN=1 golden_files_tests   writes the files instead of comparing them
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "app/Settings.h"
#include "device_update/LanflashFile.h"
#include "outputs/ConfigImage.h"
#include "outputs/GsdText.h"
#include "platform/Paths.h"
#include "project/Configuration.h"
#include "project/ParGenFile.h"
#include "project/SdoFile.h"
#include "support/NativePaths.h"
#include "support/TempDir.h"

namespace tessel {
namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(TESSEL_SOURCE_DIR) / "tests" / "data" / "golden";

// Folder names outside ASCII, as users name their plants.
constexpr const char* kProgramFolder = "Tessel-è-制御";
constexpr const char* kPlant = "Anlage-Straße-è-制御";

// Values as typed, leading zeros and sign included; every one an integer so that the strict
// generation-0 image takes them too.
project::ParGenFields Communication(const char* deviceType) {
    project::ParGenFields f;
    f.Device_Type = deviceType;
    f.TCP_IP_1 = "192", f.TCP_IP_2 = "168", f.TCP_IP_3 = "001", f.TCP_IP_4 = "010";
    f.TCP_SM_1 = "255", f.TCP_SM_2 = "255", f.TCP_SM_3 = "254", f.TCP_SM_4 = "0";
    f.TCP_GA_1 = "192", f.TCP_GA_2 = "168", f.TCP_GA_3 = "1", f.TCP_GA_4 = "+1";
    f.TCP_EN_GAT = "1";
    f.TCP_PORT = "05020";
    f.TCP_En_Read_WriteRegs = "1";
    f.TCP_En_Read_With_InpRegs = "0";
    f.Profi_ID = "7";
    f.Profi_Baud = "9";
    f.Profi_NB_IN = "100";
    f.Profi_NB_OUT = "65";
    return f;
}

// Mnemonics with accents, CJK, the characters XML escapes and a line break inside a value.
project::SdoMap RegisterMap() {
    project::SdoMap map;
    map.in = {{"40001", "0", "0", "Druck Kessel äöü ß"},
              {"40002", "0", "2", "Température è"},
              {"30010", "1", "4", "制御 <&\"'>"},
              {"00100", "+0", "6", "Zeile 1\r\nZeile 2\tEnde"}};
    map.out = {{"40100", "0", "0", "Sollwert-Pumpe"}, {"65535", "255", "255", ""}};
    map.inTotal = map.in.size();
    map.outTotal = map.out.size();
    return map;
}

// The GSD header's contact block turns these into printable ASCII.
platform::MakerSettings Maker() {
    platform::MakerSettings m;
    m.gsdCompany = "Norvane Srl";
    m.gsdStreet = "Via Forlì 3";
    m.gsdTown = "80331 München";
    m.gsdRegion = "Bayern – Deutschland 制御";
    m.gsdPhone = "+49 89 1234567";
    m.gsdFax = "+49 89 1234568";
    m.gsdEmail = "info@norvane.example";
    m.acceptedProtectionEthernet = 0x0B;
    return m;
}

// A portable program folder with one configuration open, as the configurator has it.
class GoldenFiles : public ::testing::Test {
  protected:
    GoldenFiles() {
        state.SetAppDir(dir.path() / platform::PathFromUtf8(kProgramFolder));
        state.OpenConfiguration(kPlant);
        fs::create_directories(Folder() / "bin");
        state.LastIpAddress = "192.168.001.010";
        state.LanguageName = "Italiano";
        state.InternetEnabled = true;
        state.JumpFieldOnEnter = true;
        state.Maker = Maker();
    }

    fs::path Folder() const { return state.Active.Folder(); }

    fs::path Image(const char* deviceType) {
        project::WriteParGen(state.Active.ParGenPath(), Communication(deviceType));
        project::WriteSdo(state.Active.SdoPath(), RegisterMap());
        outputs::ConfigImage compiler;
        compiler.CompileBankImage(project::ReadConfiguration(Folder()));
        compiler.SaveBankFile(Folder());
        return Folder() / "bin" / "bank.bin";
    }

    fs::path Gsd() {
        project::WriteParGen(state.Active.ParGenPath(), Communication("1"));
        const auto counts = outputs::GsdCountsOf(
            project::ReadConfiguration(Folder(), project::ConfigurationFiles::CommunicationOnly));
        const fs::path file = Folder() / "gx4810.gsd";
        outputs::WriteGsdFile(file, counts.value(), state.Maker);
        return file;
    }

    // Paths relative to the test's folder, so that the file holds no temporary folder's name.
    fs::path Lanflash() {
        LanflashParams params;
        params.ipAddress = state.LastIpAddress;
        params.acceptedProtection = state.Maker.acceptedProtectionEthernet;
        params.options = {true, false, true, true};
        params.masterDir = platform::PathFromUtf8(kProgramFolder) / "MASTER";
        params.activeConfDir =
            platform::PathFromUtf8(kProgramFolder) / "PROJECTS" / platform::PathFromUtf8(kPlant);
        SaveLanflashXml(state.DataFolder(), params);
        return state.DataFolder() / "Lanflash.xml";
    }

    testing::TempDir dir;
    AppState state;
};

TEST_F(GoldenFiles, EachWriterWritesTheGoldenBytes) {
    struct Case {
        const char* golden;
        std::function<fs::path()> write;
        // The element whose text is a path: the system spells it with its own separator.
        const char* pathElement = nullptr;
    };
    const Case cases[] = {
        {"ParGen.xml",
         [&] {
             project::WriteParGen(state.Active.ParGenPath(), Communication("1"));
             return state.Active.ParGenPath();
         }},
        {"sdo.xml",
         [&] {
             project::WriteSdo(state.Active.SdoPath(), RegisterMap());
             return state.Active.SdoPath();
         }},
        {"bank-generation-0.bin", [&] { return Image("0"); }},
        {"bank-generation-1.bin", [&] { return Image("1"); }},
        {"gx4810.gsd", [&] { return Gsd(); }},
        {"Tessel.xml",
         [&] {
             WriteSettings(state);
             return state.SettingsFolder() / "Tessel.xml";
         }},
        {"Lanflash.xml", [&] { return Lanflash(); }, "Ope_FileName"},
    };
    const bool update = std::getenv("TESSEL_UPDATE_GOLDEN") != nullptr;
    for (const Case& c : cases) {
        const std::string written = testing::ReadFile(c.write());
        if (update) {
            testing::WriteFile(kGoldenDir / c.golden, written);
            continue;
        }
        std::string golden = testing::ReadFile(kGoldenDir / c.golden);
        ASSERT_FALSE(golden.empty()) << "no golden file " << c.golden;
        if (c.pathElement) golden = testing::WithNativeSeparators(golden, c.pathElement);
        const auto mine =
            std::mismatch(written.begin(), written.end(), golden.begin(), golden.end()).first;
        EXPECT_TRUE(written == golden)
            << c.golden << ": " << written.size() << " bytes written, " << golden.size()
            << " in the golden file, the first difference at byte " << (mine - written.begin())
            << (written.find('\0') == std::string::npos ? "\n" + written : std::string());
    }
}

}  // namespace
}  // namespace tessel
