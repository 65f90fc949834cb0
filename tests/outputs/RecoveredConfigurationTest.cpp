// The configuration folder made from a device's image: whole or not at all, beside what the
// folder held, with the mnemonics carried over when asked.
#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "outputs/ConfigImage.h"
#include "outputs/RecoveredConfiguration.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "project/SdoFile.h"

namespace tessel::outputs {
namespace {

namespace fs = std::filesystem;
using namespace tessel::outputs::testing;
using tessel::testing::ReadFile;
using tessel::testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

// Recovery is tested from both ends: a folder written from a device's raw region has to compile
// back to the very same bytes, and a refused one has to leave the disk as it was. Device compiles
// XML texts into an image and pads it to a region, WriteRecoveredConfiguration turns that region
// into a folder, and CompileFolder, ReadFile and Leftovers judge the result. The tests work in
// temporary folders of their own, so no case sees the files of another.
const std::string kRowA =
    Row("Address=\"100\" Add_Profi_Hi=\"1\" Add_Profi_Lo=\"2\" Mnemonic=\"A\"");
const std::string kRowB = Row("Address=\"7\" Add_Profi_Hi=\"3\" Add_Profi_Lo=\"4\" Mnemonic=\"B\"");

// Works from the two XML files and ignores bin/bank.bin, so a match with the device's image shows
// that the recovered files carry everything the image needs, also when ParGen.xml is absent.
Bytes CompileFolder(const fs::path& dir) {
    ConfigImage compiler;
    compiler.CompileBankImage(project::ReadConfigurationFiles(dir / "ParGen.xml", dir / "sdo.xml"));
    return {compiler.Image().begin(), compiler.Image().end()};
}

// The image of a configuration, then what a device's region holds after it: the zeros that
// complete its last block, then erased memory.
struct Device {
    // The image is the exact compiler output to compare with; the region is the longer run of
    // bytes handed to the recovery.
    Bytes image, region;
    Device(const std::optional<std::string>& parGen, const std::optional<std::string>& sdo) {
        const Project project(parGen, sdo);
        ConfigImage compiler;
        compiler.CompileBankImage(project::ReadConfigurationFiles(project.ParGen(), project.Sdo()));
        image.assign(compiler.Image().begin(), compiler.Image().end());
        region = image;
        // Rounds up to whole blocks of 128: 300 bytes become 384 with 84 zeros added, while 6144
        // stay 6144.
        region.resize((image.size() + 127) / 128 * 128, 0);
        // The erased tail forces the recovery to find the image's end by itself, which the
        // comparison of r.image.length with image.size() then checks.
        region.resize(region.size() + 256, 0xFF);
    }
};

// Names below the parent that are neither the folder nor what the test put there.
std::vector<std::string> Leftovers(const fs::path& parent) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(parent)) {
        const std::string name = e.path().filename().string();
        // A leading dot marks what a write left beside the folder; the iterator does not descend,
        // so the folder's own contents are not looked at.
        if (name.starts_with(".")) names.push_back(name);
    }
    return names;
}

TEST(RecoveredConfiguration, FolderCompilesToTheImageOnTheDevice) {
    for (const Device& device :
         {Device(ParGenXml({{"TCP_PORT", "0503"}}), SdoXml(kRowA + kRowB, kRowA)),
          Device(ParGenXml({{"Device_Type", "1"}}), SdoXml(kRowB, "")),
          Device(std::nullopt, SdoXml("", kRowA))}) {
        // A new root for each device, since the default options refuse a folder that already holds
        // a configuration.
        TempDir root;
        const fs::path dir = root / "Recovered plant";
        const RecoveredConfiguration r = WriteRecoveredConfiguration(device.region, dir, {});
        EXPECT_EQ(r.image.length, device.image.size());
        EXPECT_EQ(ReadFile(dir / "bin" / "bank.bin"),
                  std::string(device.image.begin(), device.image.end()));
        EXPECT_EQ(CompileFolder(dir), device.image);
        // The third device was compiled without ParGen.xml, so its image has no settings and the
        // recovered folder must not invent the file.
        EXPECT_EQ(fs::exists(dir / "ParGen.xml"), r.image.settings.has_value());
        EXPECT_TRUE(Leftovers(root.path()).empty());
    }
}

TEST(RecoveredConfiguration, RefusalsLeaveEverythingAsItWas) {
    const Device device(ParGenXml(), SdoXml(kRowA, ""));
    TempDir root;
    root.Write("plant/ParGen.xml", "old");
    root.Write("file", "a file");
    Bytes longTable = Hex("08 00 00 00 08 00 00 00 F5 00 00 00");
    // The region really holds the 245 rows of four bytes after its first 12 bytes, 992 bytes in
    // all, so the refusal comes from the row limit and not from missing data.
    longTable.resize(12 + 4 * 245, 0);
    // The first two cases fail on the target although the region is good, the last two on the
    // region although the target is free. A plain file is refused even with replacing switched on.
    const struct {
        const char* what;
        fs::path dir;
        Bytes region;
        RecoveryOptions options;
        std::string says;
    } cases[] = {
        {"holds a configuration",
         root / "plant",
         device.region,
         {},
         "holds a configuration already."},
        {"not a folder", root / "file", device.region, {true, false}, "is not a folder"},
        {"erased region", root / "new", Bytes(256, 0xFF), {}, "offset 0: erased memory"},
        {"table longer than the dialog's",
         root / "new",
         longTable,
         {},
         "holds 245 rows in its Modbus Read table; a configuration keeps at most 244."},
    };
    for (const auto& c : cases) {
        try {
            WriteRecoveredConfiguration(c.region, c.dir, c.options);
            ADD_FAILURE() << c.what;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // The target check needs no region and gives the same verdict on its own, so a caller can ask
    // before reading the device.
    EXPECT_THROW(CheckRecoveryTarget(root / "plant", {}), RecoveryRefused);
    EXPECT_NO_THROW(CheckRecoveryTarget(root / "new", {}));
    // A folder that cannot be made is refused before anything is read, naming it and why.
    for (const fs::path& unmade : {root / "missing" / "plant", root / "file" / "plant"}) {
        try {
            CheckRecoveryTarget(unmade, {});
            ADD_FAILURE() << unmade;
        } catch (const platform::FileError& e) {
            EXPECT_NE(std::string(e.what()).find(platform::PathToUtf8(unmade) + "\": "),
                      std::string::npos)
                << e.what();
        }
    }
    EXPECT_EQ(ReadFile(root / "plant" / "ParGen.xml"), "old");
    // Two cases named this folder and failed on their region, so a bad region must not leave even
    // an empty folder behind.
    EXPECT_FALSE(fs::exists(root / "new"));
    EXPECT_TRUE(Leftovers(root.path()).empty());
}

// --replace: the configuration's files are new, the others stay; --keep-mnemonics: each row of
// the image takes the mnemonic of the old row with the same numbers, a repeated row the next one.
TEST(RecoveredConfiguration, ReplaceKeepsOtherFilesAndMnemonics) {
    const Device device(ParGenXml({{"Profi_ID", "9"}}), SdoXml(kRowA + kRowB + kRowA, kRowA));
    // Old rows are matched by number and within their own table. "0100" equals 100, so the image's
    // two A rows take "first & A" and "second A" in turn; B finds no partner because the old low
    // byte is 5 and not 4; the Write row A stays bare because the old Write table holds just B.
    const std::string oldSdo = SdoXml(
        Row("Address=\"0100\" Add_Profi_Hi=\"1\" Add_Profi_Lo=\"2\" Mnemonic=\"first &amp; A\"") +
            Row("Address=\"100\" Add_Profi_Hi=\"1\" Add_Profi_Lo=\"2\" Mnemonic=\"second A\"") +
            Row("Address=\"7\" Add_Profi_Hi=\"3\" Add_Profi_Lo=\"5\" Mnemonic=\"not B\""),
        kRowB);
    for (bool keep : {false, true}) {
        TempDir root;
        const fs::path dir = root / "plant";
        root.Write("plant/ParGen.xml", ParGenXml());
        root.Write("plant/sdo.xml", oldSdo);
        root.Write("plant/bin/bank.bin", "old image");
        root.Write("plant/notes.txt", "keep me");
        root.Write("plant/bin/export.csv", "keep me too");
        const RecoveredConfiguration r =
            WriteRecoveredConfiguration(device.region, dir, {true, keep});
        EXPECT_EQ(ReadFile(dir / "notes.txt"), "keep me");
        EXPECT_EQ(ReadFile(dir / "bin" / "export.csv"), "keep me too");
        // Holds with and without kept mnemonics, because a mnemonic lives in sdo.xml and does not
        // change the compiled bytes.
        EXPECT_EQ(CompileFolder(dir), device.image);
        const project::SdoMap map = project::ReadSdo(dir / "sdo.xml");
        std::vector<std::string> mnemonics;
        for (const auto* rows : {&map.in, &map.out})
            for (const auto& row : *rows) mnemonics.push_back(row.Mnemonic);
        const std::vector<std::string> expected =
            keep ? std::vector<std::string>{"first & A", "", "second A", ""}
                 : std::vector<std::string>{"", "", "", ""};
        EXPECT_EQ(mnemonics, expected);
        EXPECT_EQ(r.mnemonicsKept, keep ? 2u : 0u);
        EXPECT_TRUE(Leftovers(root.path()).empty());
    }
}

}  // namespace
}  // namespace tessel::outputs
