/*
 * Checks the generation-0 configuration image byte by byte against hand-written hex. Each test
 * builds a Project from ParGen.xml and sdo.xml texts, reads it with ReadConfigurationFiles and
 * hands the result to CompileBankImage. Accepted input is judged by the image bytes, refused input
 * by the exception and, for ImageError, by its text. A ConfigImage keeps its bytes between
 * compilations, so the tests that expect an ImageError compile a good project first and compare
 * the image before and after the failure.
 */
#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "outputs/ConfigImage.h"
#include "platform/XmlRules.h"
#include "project/SdoFile.h"

namespace tessel::outputs {
namespace {

using namespace tessel::outputs::testing;

// Copies the bytes into a vector, so an image taken before a second compilation can still be
// compared after it.
std::vector<std::uint8_t> ImageOf(const ConfigImage& compiler) {
    return {compiler.Image().begin(), compiler.Image().end()};
}

// Low bytes come first. The word 8 is where the parameters begin, the word 1C (28) where the
// register map begins. Address, mask and gateway are at 8, 12 and 16, the port at 20 (F6 01 is
// 502), then one byte each for TCP_EN_GAT, Profi_ID, Profi_Baud, Profi_NB_IN, Profi_NB_OUT and
// TCP_En_Read_WriteRegs.
constexpr const char* kDefaultsImage =
    "08 00 00 00 1C 00 00 00 C0 A8 00 05 FF FF FF 00 C0 A8 00 01 F6 01 00 01 0A F4 F4 00";

// Numbers are cut to the width of their field: 300 is 12C in hex, so an octet keeps 2C, and
// Address 70000 is 11170, stored as 70 11. The map is two u16 counts, IN then OUT, followed by
// four bytes a row: two for Address, one each for Add_Profi_Hi and Add_Profi_Lo.
TEST(ConfigImage, Generation0Images) {
    const std::string rowA = Row("Address=\"100\" Add_Profi_Hi=\"1\" Add_Profi_Lo=\"2\"");
    struct Case {
        const char* name;
        // With nullopt the file is absent. Without ParGen.xml the 20 parameter bytes drop out and
        // both leading words are 8. Without sdo.xml the counts drop out too, whereas empty
        // sections still give four zero bytes.
        std::optional<std::string> parGen, sdo;
        std::string hex;
    } cases[] = {
        {"defaults, empty sections", ParGenXml(), SdoXml("", ""),
         std::string(kDefaultsImage) + " 00 00 00 00"},
        {"defaults, no sdo.xml", ParGenXml(), std::nullopt, kDefaultsImage},
        {"no files", std::nullopt, std::nullopt, "08 00 00 00 08 00 00 00"},
        {"no ParGen.xml, one IN row", std::nullopt, SdoXml(rowA, ""),
         "08 00 00 00 08 00 00 00 01 00 00 00 64 00 01 02"},
        // The gateway octets are kept whatever the flag; the lenient last key gives 0.
        {"gateway off keeps octets, option missing",
         ParGenXml(
             {{"TCP_GA_1", "10"}, {"TCP_GA_4", "300"}, {"TCP_En_Read_WriteRegs", std::nullopt}}),
         std::nullopt,
         "08 00 00 00 1C 00 00 00 C0 A8 00 05 FF FF FF 00 0A A8 00 2C F6 01 00 01 0A F4 F4 00"},
        {"option text not a number", ParGenXml({{"TCP_En_Read_WriteRegs", "yes"}}), std::nullopt,
         kDefaultsImage},
        {"record order and low-order bits",
         ParGenXml({{"TCP_EN_GAT", "1"},
                    {"TCP_PORT", "-1"},
                    {"Profi_ID", "125"},
                    {"Profi_NB_IN", "8"},
                    {"Profi_NB_OUT", "16"},
                    {"TCP_En_Read_WriteRegs", "1"}}),
         std::nullopt,
         "08 00 00 00 1C 00 00 00 C0 A8 00 05 FF FF FF 00 C0 A8 00 01 FF FF 01 7D 0A 08 10 01"},
        // Every child node is a row, in document order: IN rows first, then OUT rows.
        {"rows of both sections", ParGenXml(),
         SdoXml(
             rowA + "<other Address=\"1\" Add_Profi_Hi=\"2\" Add_Profi_Lo=\"3\" Mnemonic=\"m\"/>",
             Row("Address=\"70000\" Add_Profi_Hi=\"300\" Add_Profi_Lo=\"-1\"")),
         std::string(kDefaultsImage) + " 02 00 01 00 64 00 01 02 01 00 02 03 70 11 2C FF"},
    };
    for (const auto& c : cases) {
        const Project project(c.parGen, c.sdo);
        // A fresh object for each case, so that no image of an earlier case can pass for the
        // result.
        ConfigImage compiler;
        compiler.CompileBankImage(project::ReadConfigurationFiles(project.ParGen(), project.Sdo()));
        EXPECT_EQ(compiler.Generation(), 0) << c.name;
        EXPECT_EQ(ImageOf(compiler), Hex(c.hex)) << c.name;
    }
}

// Generation 0 takes no defaults: each rejected value ends the compilation with a text that
// names it, and the store keeps the image of the last successful compilation.
TEST(ConfigImage, Generation0RefusesWhatItCannotConvert) {
    // Row numbers in the messages start at 1 and run per section: the bad OUT row is row 2
    // although an IN row precedes it. A comment node counts as a row as well and fails on Address,
    // since it has no attributes.
    const std::string row = Row("Address=\"1\" Add_Profi_Hi=\"2\" Add_Profi_Lo=\"3\"");
    struct Case {
        std::string parGen, sdo, message;
    } cases[] = {
        {ParGenXml({{"TCP_GA_1", "abc"}}), SdoXml("", ""),
         "Value \"abc\" of TCP_GA_1 in ParGen.xml is not an integer."},
        {ParGenXml({{"TCP_PORT", ""}}), SdoXml("", ""),
         "Value \"\" of TCP_PORT in ParGen.xml is not an integer."},
        {ParGenXml({{"Profi_ID", "1.5"}}), SdoXml("", ""),
         "Value \"1.5\" of Profi_ID in ParGen.xml is not an integer."},
        {ParGenXml({{"Profi_Baud", std::nullopt}}), SdoXml("", ""),
         "The key Profi_Baud is missing in ParGen.xml."},
        {ParGenXml({{"TCP_IP_1", std::nullopt}}), SdoXml("", ""),
         "The key TCP_IP_1 is missing in ParGen.xml."},
        // Where generation 1 would store 0, an empty or missing attribute is refused.
        {ParGenXml(), SdoXml(Row("Address=\"1\" Add_Profi_Hi=\"2\" Add_Profi_Lo=\"\""), ""),
         "Value \"\" of Add_Profi_Lo in row 1 of ProfiBUS_IN in sdo.xml is not an integer."},
        {ParGenXml(), SdoXml(row, row + Row("Add_Profi_Hi=\"2\" Add_Profi_Lo=\"3\"")),
         "Value \"\" of Address in row 2 of ProfiBUS_OUT in sdo.xml is not an integer."},
        {ParGenXml(), SdoXml(row + "<!--note-->", ""),
         "Value \"\" of Address in row 2 of ProfiBUS_IN in sdo.xml is not an integer."},
        {ParGenXml(), SdoXml("", Row("Address=\"0x10\" Add_Profi_Hi=\"2\" Add_Profi_Lo=\"3\"")),
         "Value \"0x10\" of Address in row 1 of ProfiBUS_OUT in sdo.xml is not an integer."},
    };
    // Gives 36 bytes: 28 up to the map, 4 for the counts and 4 for the one row.
    const Project good(ParGenXml(), SdoXml(row, ""));
    for (const auto& c : cases) {
        ConfigImage compiler;
        compiler.CompileBankImage(project::ReadConfigurationFiles(good.ParGen(), good.Sdo()));
        const auto before = ImageOf(compiler);
        const Project project(c.parGen, c.sdo);
        // Reading happens inside the try as well, but only ImageError is caught, so an XmlError or
        // SdoError fails the test and cannot pass for a refused value.
        try {
            compiler.CompileBankImage(
                project::ReadConfigurationFiles(project.ParGen(), project.Sdo()));
            ADD_FAILURE() << "no error, expected: " << c.message;
        } catch (const ImageError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(ImageOf(compiler), before) << c.message;
    }
}

TEST(ConfigImage, Generation0UnreadableFilesEndTheCompilation) {
    ConfigImage compiler;
    // A section that is missing altogether is an SdoError, unlike an empty one; badly formed XML
    // is an XmlError.
    const Project noIn(ParGenXml(), "<COBID><ProfiBUS_OUT/></COBID>");
    EXPECT_THROW(
        compiler.CompileBankImage(project::ReadConfigurationFiles(noIn.ParGen(), noIn.Sdo())),
        project::SdoError);
    // The absence of ParGen.xml is allowed by itself and does not excuse the missing section.
    const Project noOut(std::nullopt, "<COBID><ProfiBUS_IN/></COBID>");
    EXPECT_THROW(
        compiler.CompileBankImage(project::ReadConfigurationFiles(noOut.ParGen(), noOut.Sdo())),
        project::SdoError);
    const Project badSdo(ParGenXml(), "<COBID>");
    EXPECT_THROW(
        compiler.CompileBankImage(project::ReadConfigurationFiles(badSdo.ParGen(), badSdo.Sdo())),
        platform::XmlError);
    const Project badParGen("<GeneralParameter><TCP_IP_1>1</GeneralParameter>", std::nullopt);
    EXPECT_THROW(compiler.CompileBankImage(
                     project::ReadConfigurationFiles(badParGen.ParGen(), badParGen.Sdo())),
                 platform::XmlError);
}

// With ParGen.xml the store has room for 16376 rows in all; one more is refused.
TEST(ConfigImage, Generation0MapMustFitTheStore) {
    // 32 bytes precede the rows and each row takes 4, so 32 + 4 * 16376 = 65536 fills the store.
    const std::string row = Row("Address=\"1\" Add_Profi_Hi=\"2\" Add_Profi_Lo=\"3\"");
    const auto rows = [&](int n) {
        std::string xml;
        for (int i = 0; i < n; ++i) xml += row;
        return xml;
    };
    // Both projects share these OUT rows; one more IN row moves the total from 16376 to 16377,
    // which shows that the limit holds for the two sections together.
    const std::string outRows = rows(376);
    const Project full(ParGenXml(), SdoXml(rows(16000), outRows));
    ConfigImage compiler;
    compiler.CompileBankImage(project::ReadConfigurationFiles(full.ParGen(), full.Sdo()));
    // Fatal on a mismatch, because the iterator offsets below rely on this length.
    ASSERT_EQ(compiler.ImageLength(), kImageStoreSize);
    const auto image = ImageOf(compiler);
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 28, image.begin() + 32),
              Hex("80 3E 78 01"));  // 16000 and 376
    EXPECT_EQ(std::vector<std::uint8_t>(image.end() - 4, image.end()), Hex("01 00 02 03"));

    const Project tooMany(ParGenXml(), SdoXml(rows(16001), outRows));
    try {
        compiler.CompileBankImage(project::ReadConfigurationFiles(tooMany.ParGen(), tooMany.Sdo()));
        ADD_FAILURE() << "no error";
    } catch (const ImageError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The register map in sdo.xml holds 16377 rows; the configuration image has room "
                  "for at most 16376.");
    }
    // The refusal must leave the full image as it was, with nothing of the larger map written over
    // it.
    EXPECT_EQ(ImageOf(compiler), image);
}

}  // namespace
}  // namespace tessel::outputs
