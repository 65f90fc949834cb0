/*
 * Compares the generation-1 image with expected bytes and tests how the compiler's store behaves
 * from one compilation to the next. The expected image is built from the bytes of the defaults,
 * the changes of a case and a checksum, so each case lists only what its settings alter. Other
 * tests compile several configurations with one ConfigImage: a new image must keep nothing of the
 * one before, and a refused or unreadable configuration must leave the earlier image as it was.
 */
#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "outputs/ConfigImage.h"
#include "platform/XmlRules.h"
#include "project/SdoFile.h"

namespace tessel::outputs {
namespace {

using namespace tessel::outputs::testing;

// Bytes written as hex that replace those of the image from the offset on. They must end within
// the image, because they are copied without a check of the length.
struct Patch {
    std::size_t offset;
    const char* hex;
};

// The bytes of the image that the defaults give, apart from the checksum at 2044.
const std::vector<Patch> kDefaultBytes = {
    {0, "48 E8 01 00 48 E8 01 00 80 25"},
    {40, "C0 A8 00 05 FF FF FF 00 FF FF FF FF 10 27 F6 01 F6 01 01 40 80 25"},
    {64, "02"},
    {80, "20"},
    {368, "F4"},
    {372, "F4"},
    {385, "88 06"},
    {389, "90 06"},
    {398, "06"},
};

// A 6144-byte image, zero but for the default bytes, the given changes and the checksum.
std::vector<std::uint8_t> Expected(const std::vector<Patch>& changes, const char* checksum) {
    // The order matters: later patches replace earlier ones. The gateway case writes C0 A8 00 01
    // at 48, over the FF FF FF FF of the defaults.
    std::vector<std::uint8_t> image(kGeneration1ImageSize, 0);
    auto apply = [&](const Patch& p) {
        const auto bytes = Hex(p.hex);
        std::copy(bytes.begin(), bytes.end(),
                  image.begin() + static_cast<std::ptrdiff_t>(p.offset));
    };
    for (const Patch& p : kDefaultBytes) apply(p);
    for (const Patch& p : changes) apply(p);
    // The expected checksums equal the sum of the bytes before 2044, low byte first. The defaults
    // add up to 4524, which is 0x11AC or "AC 11". Two IN rows put 02 at 376 and make it "AE 11",
    // while the rows themselves, from 2048 on, add nothing. A new case needs its checksum worked
    // out the same way.
    apply({2044, checksum});
    return image;
}

std::vector<std::uint8_t> Compile(const Project& project) {
    ConfigImage compiler;
    compiler.CompileBankImage(project::ReadConfigurationFiles(project.ParGen(), project.Sdo()));
    EXPECT_EQ(compiler.Generation(), 1);
    // Returns a copy, since the image belongs to the compiler, which ends with this function.
    return {compiler.Image().begin(), compiler.Image().end()};
}

// The cases show the layout. A row takes 8 bytes: register, high and low byte address as 16-bit
// numbers, low byte first, then two zero bytes. The IN rows start at 2048 and the OUT rows at
// 4096, with their counts at 376 and 380. A missing or unreadable cell is stored as 0 and its row
// still counts.
TEST(ConfigImage, Generation1Images) {
    const std::string gen1 = ParGenXml({{"Device_Type", "1"}});
    struct Case {
        const char* name;
        std::optional<std::string> parGen, sdo;
        std::vector<Patch> changes;
        const char* checksum;
    } cases[] = {
        {"only Device_Type",
         "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>",
         std::nullopt,
         {},
         "AC 11"},
        {"dialog defaults", gen1, std::nullopt, {}, "AC 11"},
        {"empty sections", gen1, SdoXml("", ""), {}, "AC 11"},
        {"gateway on",
         ParGenXml({{"Device_Type", "1"}, {"TCP_EN_GAT", "1"}}),
         std::nullopt,
         {{48, "C0 A8 00 01"}},
         "19 0F"},
        {"two IN rows",
         gen1,
         SdoXml(Row("Address=\"0\" Add_Profi_Hi=\"1\" Add_Profi_Lo=\"2\" Mnemonic=\"\"") +
                    Row("Address=\"1\" Add_Profi_Hi=\"3\" Add_Profi_Lo=\"4\" Mnemonic=\"x\""),
                ""),
         {{376, "02"}, {2048, "00 00 01 00 02 00 00 00 01 00 03 00 04 00 00 00"}},
         "AE 11"},
        {"row without Add_Profi_Lo still counts",
         gen1,
         SdoXml("", Row("Address=\"5\" Add_Profi_Hi=\"6\"")),
         {{380, "01"}, {4096, "05 00 06 00 00 00 00 00"}},
         "AD 11"},
        // Values keep their low-order bits: Address 70000 is 4464, Profi_ID 300 is 44, -1 fills a
        // u16 field.
        {"low-order bits",
         ParGenXml({{"Device_Type", "1"}, {"Profi_ID", "300"}, {"TCP_PORT", "-1"}}),
         SdoXml(Row("Address=\"70000\" Add_Profi_Hi=\"-1\" Add_Profi_Lo=\"abc\""), ""),
         {{54, "FF FF FF FF 2C"}, {376, "01"}, {2048, "70 11 FF FF 00 00 00 00"}},
         "E6 13"},
        // Missing keys and rejected texts take their defaults; only "1" turns the gateway on.
        {"rejected texts take defaults",
         "<G><Device_Type>1</Device_Type><TCP_IP_1>abc</TCP_IP_1><TCP_PORT></TCP_PORT>"
         "<TCP_SM_4> 0</TCP_SM_4><TCP_EN_GAT>true</TCP_EN_GAT><TCP_GA_1>7</TCP_GA_1></G>",
         std::nullopt,
         {},
         "AC 11"},
        {"flags stored as their integers",
         ParGenXml({{"Device_Type", "1"},
                    {"TCP_En_Read_WriteRegs", "1"},
                    {"TCP_En_Read_With_InpRegs", "1"},
                    {"Profi_NB_IN", "8"},
                    {"Profi_NB_OUT", "0"}}),
         std::nullopt,
         {{368, "00 00 00 00 08"}, {392, "01"}, {404, "01"}},
         "CE 0F"},
    };
    for (const auto& c : cases) {
        const Project project(c.parGen, c.sdo);
        EXPECT_EQ(Compile(project), Expected(c.changes, c.checksum)) << c.name;
    }
}

TEST(ConfigImage, Generation1TablesKeepAtMost256Entries) {
    // 300 rows are 44 more than a table holds. At 8 bytes each, 256 entries fill 2048 to 4095
    // exactly, so one entry more would overwrite the OUT table at 4096.
    std::string rows;
    for (int i = 0; i < 300; ++i) {
        rows += Row("Address=\"" + std::to_string(i) + "\" Add_Profi_Hi=\"1\" Add_Profi_Lo=\"2\"");
    }
    const Project project(ParGenXml({{"Device_Type", "1"}}),
                          SdoXml(rows, Row("Address=\"9\" Add_Profi_Hi=\"8\" Add_Profi_Lo=\"7\"")));
    const auto image = Compile(project);
    // Must stop the test on failure, as the ranges below are taken at fixed offsets.
    ASSERT_EQ(image.size(), kGeneration1ImageSize);
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 376, image.begin() + 384),
              Hex("00 01 00 00 01 00 00 00"));  // 256 entries used in, 1 out
    // The last IN entry is row 256 (Address 255); the OUT table follows untouched.
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 4088, image.begin() + 4104),
              Hex("FF 00 01 00 02 00 00 00 09 00 08 00 07 00 00 00"));
}

TEST(ConfigImage, Generation1RecompilationKeepsNothingOfEarlierImages) {
    ConfigImage compiler;
    // A large generation-0 image first, then a generation-1 image with rows and the gateway on.
    std::string rows;
    // 2000 rows in each section at 4 bytes a row, after 32 bytes, give 16032 bytes. That is longer
    // than a generation-1 image, so remains could show up anywhere in the next one.
    for (int i = 0; i < 2000; ++i)
        rows += Row("Address=\"7\" Add_Profi_Hi=\"7\" Add_Profi_Lo=\"7\"");
    const Project big(ParGenXml(), SdoXml(rows, rows));
    compiler.CompileBankImage(project::ReadConfigurationFiles(big.ParGen(), big.Sdo()));
    ASSERT_EQ(compiler.ImageLength(), 32u + 4 * 4000);
    // Fills both generation-1 tables and sets the gateway bytes, which the plain configuration
    // after it has to clear again.
    const Project rich(ParGenXml({{"Device_Type", "1"}, {"TCP_EN_GAT", "1"}}), SdoXml(rows, rows));
    compiler.CompileBankImage(project::ReadConfigurationFiles(rich.ParGen(), rich.Sdo()));
    const Project plain(ParGenXml({{"Device_Type", "1"}}), std::nullopt);
    compiler.CompileBankImage(project::ReadConfigurationFiles(plain.ParGen(), plain.Sdo()));
    EXPECT_EQ(std::vector<std::uint8_t>(compiler.Image().begin(), compiler.Image().end()),
              Expected({}, "AC 11"));
}

// Only the texts "0" and "1" name a generation; any other text is refused, and the store keeps
// the image compiled before.
TEST(ConfigImage, GenerationIsChosenByTheExactText) {
    // For a refused text the length is not looked at; the 0 only fills the field.
    struct Case {
        std::optional<std::string> deviceType;  // nullopt: element missing
        std::optional<int> generation;          // nullopt: refused
        std::size_t length;
    } cases[] = {
        {"1", 1, 6144}, {"0", 0, 32},  {std::nullopt, 0, 32}, {"01", {}, 0}, {" 1", {}, 0},
        {"1.0", {}, 0}, {"+1", {}, 0}, {"", {}, 0},           {"2", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deviceType.value_or("(missing)"));
        const Project project(ParGenXml({{"Device_Type", c.deviceType}}), SdoXml("", ""));
        ConfigImage compiler;
        const auto config = project::ReadConfigurationFiles(project.ParGen(), project.Sdo());
        if (!c.generation) {
            // A valid image is compiled first, so that the checks after the exception can tell a
            // kept image from an empty store.
            const Project before(ParGenXml({{"Device_Type", "1"}}), SdoXml("", ""));
            compiler.CompileBankImage(project::ReadConfigurationFiles(before.ParGen(), {}));
            EXPECT_THROW(compiler.CompileBankImage(config), ImageError);
            EXPECT_EQ(compiler.Generation(), 1);
            EXPECT_EQ(compiler.ImageLength(), 6144u);
            continue;
        }
        compiler.CompileBankImage(config);
        EXPECT_EQ(compiler.Generation(), *c.generation);
        EXPECT_EQ(compiler.ImageLength(), c.length);
    }
    ConfigImage none;
    // With neither file there is no Device_Type at all, which counts as generation 0, like a file
    // that lacks the element.
    none.CompileBankImage(project::ReadConfigurationFiles({}, {}));
    EXPECT_EQ(none.Generation(), 0);
}

TEST(ConfigImage, Generation1UnreadableFilesEndTheCompilation) {
    const std::string gen1 = ParGenXml({{"Device_Type", "1"}});
    const Project good(gen1, std::nullopt);
    ConfigImage compiler;
    compiler.CompileBankImage(project::ReadConfigurationFiles(good.ParGen(), good.Sdo()));
    // A copy, because the compilations below work on the same store.
    const std::vector<std::uint8_t> before(compiler.Image().begin(), compiler.Image().end());

    // Well-formed XML that lacks the ProfiBUS_OUT section, so the error is that of the register
    // map file. The next two texts break the XML itself and give an XmlError.
    const Project noOut(gen1, "<COBID><ProfiBUS_IN/></COBID>");
    EXPECT_THROW(
        compiler.CompileBankImage(project::ReadConfigurationFiles(noOut.ParGen(), noOut.Sdo())),
        project::SdoError);
    const Project badSdo(gen1, "<COBID><ProfiBUS_IN></COBID>");
    // Reading and compiling are one expression here, so the test accepts the exception from either
    // step.
    EXPECT_THROW(
        compiler.CompileBankImage(project::ReadConfigurationFiles(badSdo.ParGen(), badSdo.Sdo())),
        platform::XmlError);
    const Project badParGen("<GeneralParameter><Device_Type>1</Device_Type>", std::nullopt);
    EXPECT_THROW(compiler.CompileBankImage(
                     project::ReadConfigurationFiles(badParGen.ParGen(), badParGen.Sdo())),
                 platform::XmlError);

    // Checked once after all three failures: none of them may have changed a byte.
    EXPECT_EQ(std::vector<std::uint8_t>(compiler.Image().begin(), compiler.Image().end()), before);
}

}  // namespace
}  // namespace tessel::outputs
