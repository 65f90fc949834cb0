// The image decoder: round trips with the compiler in both directions, the normalisations of a
// read-back configuration, and the refusal of bytes that no compiler of ours writes.
#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "outputs/ConfigImage.h"
#include "outputs/ImageDecoder.h"
#include "project/ParGenFile.h"
#include "project/SdoFile.h"
#include "support/RandomConfiguration.h"

namespace tessel::outputs {
namespace {

using namespace tessel::outputs::testing;
using tessel::testing::ConfigurationMaker;
using tessel::testing::RandomConfiguration;
using tessel::testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

// The configuration goes through real files in a temporary folder, so the XML writers and readers
// take part in each round trip. The bytes are copied into a vector because the compiler that holds
// the image is gone once this returns.
Bytes Compile(const RandomConfiguration& config) {
    TempDir dir;
    config.WriteTo(dir.path());
    ConfigImage compiler;
    compiler.CompileBankImage(project::ReadConfigurationFiles(dir / "ParGen.xml", dir / "sdo.xml"));
    return {compiler.Image().begin(), compiler.Image().end()};
}

// Inverse of Compile: the image becomes fields and rows again, in the type that Compile accepts,
// so that the result can be compiled a second time. The generation is not part of it; a test that
// wants it has to ask DecodeImage.
RandomConfiguration Recovered(const Bytes& image) {
    const RecoveredFiles files = FilesForImage(DecodeImage(image));
    return {files.parGen, files.sdo};
}

// Comparing the XML text lets a failure print both documents, and the fixed text for an absent
// file keeps it from being equal to a file that is there.
std::string Text(const std::optional<project::ParGenFields>& f) {
    return f ? project::ParGenToXml(*f) : "(no ParGen.xml)";
}
// A missing sdo.xml and one with two empty tables must stay apart here: a generation-0 image
// distinguishes them.
std::string Text(const std::optional<project::SdoMap>& m) {
    return m ? project::SdoToXml(*m) : "(no sdo.xml)";
}

// A number as the image holds it: the text without its leading zeros.
std::string Plain(const std::string& text) {
    // std::stoi reads base 10, so "0100" gives "100" and "+1" gives "1". It throws on text that
    // does not start with a number, so only valid configurations may come here.
    return std::to_string(std::stoi(text));
}

// What a valid configuration reads back as: numbers without leading zeros, no mnemonics, what the
// image does not hold at the dialog's value, and an unused generation-1 gateway as 255.
RandomConfiguration Normalised(RandomConfiguration c, int generation) {
    // An absent ParGen.xml stays absent. Otherwise the copy in c is edited in place, and the
    // caller keeps the configuration as it was made.
    if (c.parGen) {
        project::ParGenFields& f = *c.parGen;
        for (std::string* number : {&f.TCP_IP_1, &f.TCP_IP_2, &f.TCP_IP_3, &f.TCP_IP_4, &f.TCP_SM_1,
                                    &f.TCP_SM_2, &f.TCP_SM_3, &f.TCP_SM_4, &f.TCP_PORT, &f.Profi_ID,
                                    &f.Profi_NB_IN, &f.Profi_NB_OUT}) {
            *number = Plain(*number);
        }
        // Generation 0 stores the gateway whatever the flag says; generation 1 stores it only when
        // the flag is "1". With "001" typed and the flag at "0", the octet is expected as "1" from
        // generation 0 and as "255" from generation 1.
        const bool gatewayKept = generation == 0 || f.TCP_EN_GAT == "1";
        for (std::string* octet : {&f.TCP_GA_1, &f.TCP_GA_2, &f.TCP_GA_3, &f.TCP_GA_4}) {
            *octet = gatewayKept ? Plain(*octet) : "255";
        }
        if (generation == 0) f.TCP_En_Read_With_InpRegs = "0";
        // Generation 1 has no place for the baud rate, so 10 is what reading it back yields. The
        // line runs for both generations, so 10 is also expected from a generation-0 image, which
        // does hold this field.
        f.Profi_Baud = "10";
    }
    // Generation 1 holds both tables whether sdo.xml was there or not.
    if (generation == 1 && !c.sdo) c.sdo = project::SdoMap{};
    // This has to follow the line that adds the empty map for generation 1. The mnemonic is
    // cleared because neither generation's image carries it.
    if (c.sdo) {
        for (auto* rows : {&c.sdo->in, &c.sdo->out}) {
            for (project::SdoRow& r : *rows) {
                r = {Plain(r.Address), Plain(r.Add_Profi_Hi), Plain(r.Add_Profi_Lo), ""};
            }
        }
    }
    return c;
}

// compile(decode(image)) == image, and decode(compile(config)) == config as normalised, for
// random valid configurations of both generations, files left out included.
TEST(ImageDecoder, RoundTripsWithTheCompilerInBothDirections) {
    ConfigurationMaker maker(25);
    for (int generation : {0, 1}) {
        for (int i = 0; i < 60; ++i) {
            // Both loops run the same assertions over 2 x 60 = 120 configurations; without the
            // trace a failure would not tell which one it came from.
            SCOPED_TRACE("generation " + std::to_string(generation) + ", configuration " +
                         std::to_string(i));
            const RandomConfiguration config = maker.Make(generation, true);
            const Bytes image = Compile(config);
            const RandomConfiguration back = Recovered(image);
            // Recompiling what was recovered must give the same bytes, which shows that decoding
            // lost nothing the image holds. As an ASSERT it ends the whole test at the first
            // mismatch.
            ASSERT_EQ(Compile(back), image);
            // The expectation is computed from the original configuration without the decoder, so
            // an error that compiler and decoder share, such as two swapped fields, still shows in
            // the text comparison.
            const RandomConfiguration expected = Normalised(config, generation);
            EXPECT_EQ(Text(back.parGen), Text(expected.parGen));
            EXPECT_EQ(Text(back.sdo), Text(expected.sdo));
            EXPECT_EQ(DecodeImage(image).generation, generation);
        }
    }
}

// What a read-back configuration shows instead of what was typed.
TEST(ImageDecoder, NormalisationsOfTheReadBackValues) {
    // The high byte is typed as -1 and kept as its low 8 bits, so it reads back as 255; "0100"
    // reads back as 100.
    const std::string rowIn =
        Row("Address=\"0100\" Add_Profi_Hi=\"-1\" Add_Profi_Lo=\"0\" Mnemonic=\"Pump\"");
    // Out-of-range numbers keep their low bits: 300 is 256 + 44, so an 8-bit field reads back as
    // 44, and -1 in the 16-bit port as 65535. In generation 1 the 32-bit count -2 is stored as
    // 4294967294 and shown as -2 again. Values that generation 1 rejects become defaults: an empty
    // port gives 502, and "x" in a row gives 0.
    const struct Case {
        const char* what;
        // nullopt means that the file is not written at all, which differs from a file with empty
        // tables.
        std::optional<std::string> parGen, sdo;
        const char* key;  // the element read back, or "row" for the first Modbus Read row
        const char* readBack;
    } cases[] = {
        {"leading zeros", ParGenXml({{"Profi_ID", "0100"}}), SdoXml("", ""), "Profi_ID", "100"},
        {"low-order bits of a u8", ParGenXml({{"TCP_IP_1", "300"}}), std::nullopt, "TCP_IP_1",
         "44"},
        {"u16 port of -1", ParGenXml({{"TCP_PORT", "-1"}}), std::nullopt, "TCP_PORT", "65535"},
        {"gen 0: Device_Type missing", ParGenXml({{"Device_Type", std::nullopt}}), std::nullopt,
         "Device_Type", "0"},
        {"gen 0: option it does not hold", ParGenXml({{"TCP_En_Read_With_InpRegs", "1"}}),
         std::nullopt, "TCP_En_Read_With_InpRegs", "0"},
        {"gen 0: lenient option missing", ParGenXml({{"TCP_En_Read_WriteRegs", std::nullopt}}),
         std::nullopt, "TCP_En_Read_WriteRegs", "0"},
        {"gen 0: row, mnemonic dropped", ParGenXml(), SdoXml(rowIn + rowIn, ""), "row",
         "100 255 0 \"\""},
        {"gen 1: baud rate it does not hold",
         ParGenXml({{"Device_Type", "1"}, {"Profi_Baud", "12"}}), std::nullopt, "Profi_Baud", "10"},
        {"gen 1: unused gateway", ParGenXml({{"Device_Type", "1"}, {"TCP_GA_1", "x"}}),
         std::nullopt, "TCP_GA_1", "255"},
        {"gen 1: used gateway", ParGenXml({{"Device_Type", "1"}, {"TCP_EN_GAT", "1"}}),
         std::nullopt, "TCP_GA_1", "192"},
        {"gen 1: gateway flag of a used gateway",
         ParGenXml({{"Device_Type", "1"}, {"TCP_EN_GAT", "1"}}), std::nullopt, "TCP_EN_GAT", "1"},
        {"gen 1: default of a rejected value", ParGenXml({{"Device_Type", "1"}, {"TCP_PORT", ""}}),
         std::nullopt, "TCP_PORT", "502"},
        {"gen 1: u32 past the signed range",
         ParGenXml({{"Device_Type", "1"}, {"Profi_NB_IN", "-2"}}), std::nullopt, "Profi_NB_IN",
         "-2"},
        {"gen 1: row with a missing and a rejected attribute", ParGenXml({{"Device_Type", "1"}}),
         SdoXml(Row("Address=\"7\" Add_Profi_Hi=\"x\""), ""), "row", "7 0 0 \"\""},
    };
    for (const Case& c : cases) {
        const Project project(c.parGen, c.sdo);
        ConfigImage compiler;
        compiler.CompileBankImage(project::ReadConfigurationFiles(project.ParGen(), project.Sdo()));
        const Bytes image(compiler.Image().begin(), compiler.Image().end());
        const RecoveredFiles files = FilesForImage(DecodeImage(image));
        std::string got;
        if (std::string_view(c.key) == "row") {
            // at() throws when no row was decoded, so a lost row fails the test instead of reading
            // past the vector.
            const project::SdoRow& r = files.sdo->in.at(0);
            got =
                r.Address + " " + r.Add_Profi_Hi + " " + r.Add_Profi_Lo + " \"" + r.Mnemonic + "\"";
        } else {
            // The value is cut out of the generated XML: for TCP_PORT the text between
            // "<TCP_PORT>" and the next "<", such as 502. The ">" in the search text keeps a name
            // from matching a longer one that starts the same way. The element must be present,
            // since the result of find is used directly.
            got = project::ParGenToXml(*files.parGen);
            const std::string open = std::string("<") + c.key + ">";
            const auto from = got.find(open) + open.size();
            got = got.substr(from, got.find('<', from) - from);
        }
        EXPECT_EQ(got, c.readBack) << c.what;
    }
}

// The all-defaults generation-1 image: defaults of the dialog, gateway off, no sdo.xml.
Bytes Generation1Defaults() {
    const Project project(ParGenXml({{"Device_Type", "1"}}), std::nullopt);
    ConfigImage compiler;
    compiler.CompileBankImage(project::ReadConfigurationFiles(project.ParGen(), project.Sdo()));
    return {compiler.Image().begin(), compiler.Image().end()};
}

// Sets bytes at an offset and, for generation 1, the checksum that goes with them, so that only
// the fault under test remains.
Bytes Patched(Bytes image, std::size_t offset, const std::string& hex, bool fixChecksum) {
    const Bytes bytes = Hex(hex);
    // The bytes overwrite the image in place and never lengthen it, so offset plus their count
    // must stay within it. As the image is passed by value, the base images remain intact and
    // calls can be nested.
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
    if (fixChecksum) {
        std::uint32_t sum = 0;
        // The sum covers the bytes before the checksum field, at offsets 0 to 2043, and must be
        // taken after the patch. The register tables start at 2048 and lie outside it, so patches
        // there need no new checksum.
        for (std::size_t i = 0; i < kChecksumOffset; ++i) sum += image[i];
        // Lowest byte first: a sum of 4524, which is 0x11AC, is stored as AC 11 00 00.
        for (int i = 0; i < 4; ++i) image[kChecksumOffset + i] = (sum >> (8 * i)) & 0xFF;
    }
    return image;
}

TEST(ImageDecoder, RefusesWhatNoCompilerOfOursWrites) {
    // An 8-byte header with the offsets 8 and 28, a 20-byte parameter record, two 16-bit row
    // counts at offset 28, then one 4-byte row for each table: 40 bytes in all.
    const Bytes gen0 =
        Hex("08 00 00 00 1C 00 00 00 C0 A8 00 05 FF FF FF 00 C0 A8 00 01 F6 01 00 01 0A F4 F4 00 "
            "01 00 01 00 64 00 01 02 65 00 03 04");
    const Bytes gen1 = Generation1Defaults();
    const struct Case {
        const char* what;
        Bytes bytes;
        // The offset the exception must report, which need not be the patched one. Setting the
        // first count to 0 at offset 28 leaves one row, so the image ends at 28 + 4 + 4 = 36 and
        // the leftover bytes are reported there.
        std::size_t offset;
        const char* says;
    } cases[] = {
        {"nothing", {}, 0, "ends before the image's first field"},
        {"erased", Bytes(128, 0xFF), 0, "erased memory (0xFF)"},
        {"unknown start", Hex("09 00 00 00 1C 00 00 00"), 0,
         "0x00000009 starts an image of neither generation"},
        {"gen 0: map offset", Patched(gen0, 4, "0C", false), 4, "register map offset 12"},
        {"gen 0: ends in its header", Bytes(gen0.begin(), gen0.begin() + 6), 6, "8-byte header"},
        {"gen 0: ends in its record", Bytes(gen0.begin(), gen0.begin() + 20), 20,
         "inside the parameter record"},
        {"gen 0: ends in its counts", Bytes(gen0.begin(), gen0.begin() + 30), 30, "row counts"},
        {"gen 0: counts past the data", Patched(gen0, 28, "03", false), 28,
         "row counts 3 and 1 reach offset 48, past the end of the data (40 bytes)"},
        {"gen 0: bytes after the rows", Patched(gen0, 28, "00", false), 36,
         "4 bytes follow the last register row"},
        {"gen 1: too short", Bytes(gen1.begin(), gen1.end() - 1), 6143, "6144 bytes"},
        {"gen 1: fixed field", Patched(gen1, 59, "41", true), 59,
         "byte 0x41 where every generation-1 image holds 0x40"},
        {"gen 1: checksum", Patched(gen1, 2044, "00", false), 2044,
         "checksum 4352, but the parameter block sums to 4524"},
        {"gen 1: ports differ", Patched(gen1, 56, "F7", true), 56, "port 503 differs"},
        {"gen 1: count past its table", Patched(gen1, 380, "01 01", true), 380,
         "257 entries used in the ProfiBUS_OUT table"},
        {"gen 1: entry past the count", Patched(gen1, 2048 + 8 * 3 + 2, "05", false), 2074,
         "entry 4 of the ProfiBUS_IN table, past the entries used"},
        {"gen 1: last field of a used entry",
         Patched(Patched(gen1, 376, "01", true), 2048 + 7, "01", false), 2055,
         "the last field of entry 1 of the ProfiBUS_IN table is not 0"},
    };
    // Reaching ADD_FAILURE means that nothing was thrown. An exception of another type is not
    // caught here and fails the test as well.
    for (const Case& c : cases) {
        try {
            DecodeImage(c.bytes);
            ADD_FAILURE() << c.what << ": decoded";
        } catch (const ImageDecodeError& e) {
            EXPECT_EQ(e.Offset(), c.offset) << c.what;
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos)
                << c.what << ": " << e.what();
            // rfind with position 0 can match only at the start, so this checks that the message
            // begins with the same offset that Offset() returns.
            EXPECT_EQ(std::string(e.what()).rfind("offset " + std::to_string(c.offset) + ": ", 0),
                      0u)
                << e.what();
        }
    }
    // Both unpatched images must decode; otherwise the refusals above could come from the base
    // bytes and not from the patch.
    EXPECT_NO_THROW(DecodeImage(gen0));
    EXPECT_NO_THROW(DecodeImage(gen1));
}

// The length of the image at the start of a device region, from its first block.
TEST(ImageDecoder, LengthFromTheFirstBlockOfARegion) {
    // Completes the given bytes to a 128-byte block. The filler stands for what follows the image
    // in the region: zeros, or 0xFF for erased memory.
    auto block = [](const std::string& hex, std::uint8_t rest) {
        Bytes b = Hex(hex);
        b.resize(128, rest);
        return b;
    };
    const std::string record =
        "08 00 00 00 1C 00 00 00 C0 A8 00 05 FF FF FF 00 C0 A8 00 01 F6 01 00 01 0A F4 F4 00 ";
    // Compiled without sdo.xml: the zeros that complete the block read as two empty sections.
    EXPECT_EQ(ImageLength(block(record, 0x00), 16384), 32u);
    // 244 + 244 rows of 4 bytes are 1952, plus the 32 bytes up to the end of the counts: 1984. The
    // length comes from the counts alone, as the rows themselves are not in the block.
    EXPECT_EQ(ImageLength(block(record + "F4 00 F4 00", 0xFF), 16384), 1984u);
    // Without a parameter record the map starts right after the header: 8 + 4 bytes of counts +
    // one 4-byte row = 16.
    EXPECT_EQ(ImageLength(block("08 00 00 00 08 00 00 00 01 00 00 00", 0), 16384), 16u);
    EXPECT_EQ(ImageLength(Generation1Defaults(), 16384), 6144u);
    // Row counts that reach past the region, and an erased region.
    try {
        // 32 + 131070 rows x 4 bytes = 524312, far above the limit of 16384. The refusal points at
        // offset 28, where the counts are.
        ImageLength(block(record + "FF FF FF FF", 0xFF), 16384);
        ADD_FAILURE() << "decoded";
    } catch (const ImageDecodeError& e) {
        EXPECT_EQ(e.Offset(), 28u);
        EXPECT_STREQ(e.what(),
                     "offset 28: row counts 65535 and 65535 make an image of 524312 bytes, more "
                     "than the 16384 bytes it may take");
    }
    EXPECT_THROW(ImageLength(Bytes(128, 0xFF), 16384), ImageDecodeError);
}

}  // namespace
}  // namespace tessel::outputs
