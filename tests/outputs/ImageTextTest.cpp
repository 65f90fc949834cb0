// A decoded image in words: the text and JSON of tessel-cli decode, and the differences that
// tessel-cli verify names.
#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "outputs/ConfigImage.h"
#include "outputs/ImageDecoder.h"
#include "outputs/ImageText.h"
#include "support/RunProgram.h"

namespace tessel::outputs {
namespace {

using namespace tessel::outputs::testing;

// The description is taken from a compiled image and not filled in by hand, so the texts are
// tested on values the decoder really yields. An argument of nullopt compiles without that file.
DecodedImage Decoded(const std::optional<std::string>& parGen,
                     const std::optional<std::string>& sdo) {
    const Project project(parGen, sdo);
    ConfigImage compiler;
    compiler.CompileBankImage(project::ReadConfigurationFiles(project.ParGen(), project.Sdo()));
    return DecodeImage(compiler.Image());
}

// These rows have no Mnemonic because the image does not keep one. The four values of the two
// rows' bytes differ, so a swapped high and low byte would show in the expected texts.
const std::string kRowA = Row("Address=\"100\" Add_Profi_Hi=\"1\" Add_Profi_Lo=\"2\"");
const std::string kRowB = Row("Address=\"7\" Add_Profi_Hi=\"3\" Add_Profi_Lo=\"4\"");

TEST(ImageText, TextAndJsonOfBothGenerations) {
    // One row in the Modbus Read table gives 8 + 20 + 4 + 4 = 36 bytes. The gateway flag is set
    // here, so that "yes" is covered next to the "no" of the write register option.
    const DecodedImage gen0 = Decoded(ParGenXml({{"TCP_EN_GAT", "1"}}), SdoXml(kRowA, ""));
    EXPECT_EQ(ImageAsText(gen0),
              "generation 0, 36 bytes\n"
              "IP address: 192.168.0.5\n"
              "Subnet mask: 255.255.255.0\n"
              "Default gateway: 192.168.0.1\n"
              "Default gateway used: yes\n"
              "Modbus TCP port: 502\n"
              "Write registers readable: no\n"
              "PROFIBUS station address: 1\n"
              "PROFIBUS baud rate code: 10\n"
              "PROFIBUS input bytes: 244\n"
              "PROFIBUS output bytes: 244\n"
              "Modbus Read (ProfiBUS_IN): 1 row\n"
              "  row 1: address 100, high byte 1, low byte 2\n"
              "Modbus Write (ProfiBUS_OUT): 0 rows\n");
    // The settings follow the order of the image's record, with the port before the gateway flag,
    // and not the order of ParGen.xml. Generation 0 has no checksum, hence null. The closing line
    // end belongs to the text, and DecodeCommand relies on it.
    EXPECT_EQ(ImageAsJson(gen0),
              "{\"schema\":1,\"generation\":0,\"length\":36,\"checksum\":null,"
              "\"settings\":{"
              "\"TCP_IP_1\":192,\"TCP_IP_2\":168,\"TCP_IP_3\":0,\"TCP_IP_4\":5,\"TCP_SM_1\":255,"
              "\"TCP_SM_2\":255,\"TCP_SM_3\":255,\"TCP_SM_4\":0,\"TCP_GA_1\":192,\"TCP_GA_2\":168,"
              "\"TCP_GA_3\":0,\"TCP_GA_4\":1,\"TCP_PORT\":502,\"TCP_EN_GAT\":1,\"Profi_ID\":1,"
              "\"Profi_Baud\":10,\"Profi_NB_IN\":244,\"Profi_NB_OUT\":244,"
              "\"TCP_En_Read_WriteRegs\":0},\"registerMap\":{\"ProfiBUS_IN\":[{\"Address\":100,"
              "\"Add_Profi_Hi\":1,\"Add_Profi_Lo\":2}],\"ProfiBUS_OUT\":[]}}\n");

    // Generation 1: its checksum, no baud rate, both options; no files at all in generation 0.
    const DecodedImage gen1 = Decoded(ParGenXml({{"Device_Type", "1"}}), std::nullopt);
    // 56 characters are the first two lines, 25 and 14 long, and 17 of the third, enough to fix
    // where the checksum line stands.
    EXPECT_EQ(ImageAsText(gen1).substr(0, 56),
              "generation 1, 6144 bytes\nchecksum 4524\nIP address: 192.1");
    EXPECT_NE(ImageAsText(gen1).find("Read with input registers: no\n"), std::string::npos);
    EXPECT_EQ(ImageAsText(gen1).find("baud"), std::string::npos);
    // With neither file the image is only its 8-byte header. Both parts are null, unlike the empty
    // array that a map without rows gives.
    EXPECT_EQ(ImageAsJson(Decoded(std::nullopt, std::nullopt)),
              "{\"schema\":1,\"generation\":0,\"length\":8,\"checksum\":null,"
              "\"settings\":null,"
              "\"registerMap\":null}\n");
    EXPECT_EQ(ImageAsText(Decoded(std::nullopt, std::nullopt)),
              "generation 0, 8 bytes\n"
              "no communication settings (compiled without ParGen.xml)\n"
              "no register map (compiled without sdo.xml)\n");
}

TEST(ImageText, DifferencesInWords) {
    // Row A comes twice on purpose: rows are compared by position, not looked up by address, so
    // the third row must be reported although an equal row A stands first on both sides.
    const DecodedImage configuration = Decoded(ParGenXml(), SdoXml(kRowA + kRowB + kRowA, kRowB));
    EXPECT_TRUE(ImageDifferences(configuration, configuration).empty());
    const DecodedImage device = Decoded(
        ParGenXml({{"TCP_IP_4", "7"}, {"Profi_ID", "9"}}),
        SdoXml(kRowA + kRowB + Row("Address=\"120\" Add_Profi_Hi=\"1\" Add_Profi_Lo=\"9\""), ""));
    // The device is the first argument and the configuration the second. Equal fields are left
    // out: row 3 has high byte 1 on both sides, so only its address and low byte appear. A row
    // that one side lacks takes a single line with all its values.
    EXPECT_EQ(ImageDifferences(device, configuration),
              (std::vector<std::string>{
                  "IP address: device 192.168.0.7, configuration 192.168.0.5",
                  "PROFIBUS station address: device 9, configuration 1",
                  "Modbus Read row 3: device address 120, configuration 100",
                  "Modbus Read row 3: device low byte 9, configuration 2",
                  "Modbus Write row 1: device none, configuration address 7, high byte 3, low "
                  "byte 4",
              }));
    // A device of the other generation: what only one of them holds is "none".
    const auto across = ImageDifferences(Decoded(ParGenXml({{"Device_Type", "1"}}), SdoXml("", "")),
                                         Decoded(ParGenXml(), SdoXml("", "")));
    // The generation has to come first, as it explains the differences after it. Of those, only
    // two are checked, wherever they stand in the list.
    EXPECT_EQ(across.front(), "Generation: device 1, configuration 0");
    // The gateway is unused on both sides. Generation 1 then holds 255 in each octet, while
    // generation 0 keeps the address as typed.
    EXPECT_NE(std::find(across.begin(), across.end(),
                        "Default gateway: device 255.255.255.255, configuration 192.168.0.1"),
              across.end());
    EXPECT_NE(std::find(across.begin(), across.end(),
                        "PROFIBUS baud rate code: device none, configuration 10"),
              across.end());
}

TEST(ImageText, DecodeCommand) {
    const tessel::testing::TempDir dir;
    const Project project(ParGenXml(), SdoXml(kRowA, ""));
    ConfigImage compiler;
    compiler.CompileBankImage(project::ReadConfigurationFiles(project.ParGen(), project.Sdo()));
    const auto image = compiler.Image();
    // The string is built from a pair of iterators, so the zero bytes of the image reach the file
    // too.
    const auto bank = dir.Write("bank.bin", std::string(image.begin(), image.end()));
    const auto erased = dir.Write("erased.bin", std::string(128, '\xFF'));
    // 70000 bytes exceed the 65536 that the command reads as an image, so this file is refused for
    // its length and not for its first field.
    const auto huge = dir.Write("huge.bin", std::string(70000, '\0'));
    const std::filesystem::path cli = std::filesystem::path(TESSEL_BIN_DIR) / "tessel-cli";
    // The expected output is made with the same text functions that the tests above compare with
    // literals, so these cases check what the program adds: arguments, exit status, the enclosing
    // document and the error messages. In that document substr(1) drops the image object's opening
    // brace, so its members continue the outer object and its own closing brace ends it.
    const auto decoded = DecodeImage(image);
    // With --json, the image's object within the document every command prints.
    const std::string document =
        "{\"schema_version\":1,\"command\":\"decode\",\"exit_status\":0,\"error\":null," +
        ImageAsJson(decoded).substr(1);
    // Kept without a line end because it serves twice: as the error value in the JSON document
    // and, with "\n" added, as the line on the error stream.
    const std::string notAnImage = erased.string() +
                                   " is not a configuration image of ours: offset 0: erased memory "
                                   "(0xFF): no configuration image starts here";
    // Status 6 means that the file was read but is not an image, and 1 that it could not be read.
    // The option may stand before or after the path. A refusal with --json writes the document to
    // the output and still writes the plain message to the error stream.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"decode", bank.string()}, 0, ImageAsText(decoded), ""},
        {{"decode", "--json", bank.string()}, 0, document, ""},
        {{"decode", bank.string(), "--json"}, 0, document, ""},
        {{"decode", erased.string()}, 6, "", notAnImage + "\n"},
        {{"decode", erased.string(), "--json"},
         6,
         "{\"schema_version\":1,\"command\":\"decode\",\"exit_status\":6,\"error\":\"" +
             notAnImage + "\"}\n",
         notAnImage + "\n"},
        {{"decode", huge.string()},
         6,
         "",
         huge.string() + " is not a configuration image of ours: offset 65536: the file is "
                         "longer than any configuration image\n"},
        {{"decode", (dir / "missing.bin").string()},
         1,
         "",
         "Cannot read \"" + (dir / "missing.bin").string() + "\": No such file or directory.\n"},
    };
    for (const auto& c : cases) {
        const auto r = tessel::testing::RunProgram(cli, c.args);
        EXPECT_EQ(r.exitCode, c.status) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    // No path, only the option, and two paths are usage errors with their own status, 2. The names
    // a and b need not exist, since the number of arguments already decides.
    for (const std::vector<std::string>& usage :
         {std::vector<std::string>{"decode"}, {"decode", "--json"}, {"decode", "a", "b"}}) {
        EXPECT_EQ(tessel::testing::RunProgram(cli, usage).exitCode, 2);
    }
}

}  // namespace
}  // namespace tessel::outputs
