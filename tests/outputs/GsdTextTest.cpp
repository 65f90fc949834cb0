/*
 * Checks the GSD text that GsdText makes from two byte counts and the maker's settings, down to
 * single lines. The layout tests generate a text, cut it at CR LF with SplitLines and then look at
 * lines by number through Line, or at the module identifiers alone. One test compares whole texts
 * with stored files and can rewrite those files from the same code. The remaining tests cover what
 * surrounds the text: conversion to ASCII, the file extension, the counts read from ParGen.xml and
 * the default maker settings. The golden folder is shared, since TestMaker loads its settings from
 * there too.
 */
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "outputs/GsdText.h"
#include "support/TempDir.h"

namespace tessel::outputs {
namespace {

const std::filesystem::path kGoldenDir =
    std::filesystem::path(TESSEL_SOURCE_DIR) / "tests/outputs/golden";

// The settings lie beside the golden files, so a change to them alters both the golden comparison
// and the lines the worked example expects.
platform::MakerSettings TestMaker() {
    return platform::LoadMakerSettings(kGoldenDir);
}

// Returns the lines without their CR LF. A lone CR or LF does not split, it stays inside its line.
// An empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (auto end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // After the loop, start is one past the last CR LF. It equals the size only if nothing
    // follows, and an unterminated rest would be missing from the result.
    EXPECT_EQ(start, text.size()) << "the last line must end in CR LF";
    return lines;
}

std::vector<std::string> ModuleIdentifiers(const std::string& text) {
    std::vector<std::string> ids;
    for (const auto& line : SplitLines(text)) {
        // The module name in quotes holds blanks itself, so the identifier is what follows the
        // last blank: Module="DI  (PORT1)    " 0x42,0x3F,0x00,0x01 gives 0x42,0x3F,0x00,0x01.
        if (line.rfind("Module=", 0) == 0) ids.push_back(line.substr(line.rfind(' ') + 1));
    }
    return ids;
}

// A framed text: ";* ", the text, blanks up to 84 characters, "*".
std::string Framed(const std::string& text) {
    std::string line = ";* " + text;
    // The text may have at most 81 characters, because the three of the opening count towards the
    // 84. A longer one would make the unsigned subtraction wrap to a huge length. The result is 85
    // characters wide.
    return line + std::string(84 - line.size(), ' ') + "*";
}

// Numbers start at 1, as an editor shows them, and 0 is not allowed. A number past the end gives a
// text that matches no expected line, so a file that is too short fails the check instead of
// reading outside the vector.
std::string Line(const std::vector<std::string>& lines, std::size_t number) {
    return number <= lines.size() ? lines[number - 1] : "(past the end)";
}

// The golden files were written by this code once and checked line by line by eye; set
// TESSEL_UPDATE_GOLDEN=1 to write them again after a deliberate change.
TEST(GsdText, MatchesGoldenFiles) {
    // Each pair is nbOut, then nbIn, and the file name keeps that order: {244, 100} is compared
    // with gsd_244_100.gsd. The pairs include no modules at all, one direction only, and counts
    // just at and just past a full module of 64 bytes.
    const GsdCounts pairs[] = {{0, 0}, {244, 100}, {64, 65}, {1, 0}, {0, 10}, {244, 244}};
    // The variable only has to exist; its value is not looked at, so 0 or an empty value also
    // rewrites the files.
    const bool update = std::getenv("TESSEL_UPDATE_GOLDEN") != nullptr;
    for (const auto& counts : pairs) {
        const auto file = kGoldenDir / ("gsd_" + std::to_string(counts.nbOut) + "_" +
                                        std::to_string(counts.nbIn) + ".gsd");
        const std::string text = GsdText(counts, TestMaker());
        // Writing comes before the comparison, so an update run still checks that the file holds
        // exactly what GsdText returned.
        if (update) WriteGsdFile(file, counts, TestMaker());
        EXPECT_EQ(text, tessel::testing::ReadFile(file)) << file;
    }
}

TEST(GsdText, LinesOfTheWorkedExample) {
    const std::string text = GsdText({244, 100}, TestMaker());
    // Where char is signed, a byte of 0x80 or more is negative and would pass the comparison
    // without the cast.
    for (const char c : text) ASSERT_TRUE(static_cast<unsigned char>(c) < 0x80) << "not ASCII";
    const auto lines = SplitLines(text);
    // 198 lines are there without modules. Each module adds three lines to the module list and one
    // to the slot list, so six modules give 198 + 6 * 4 = 222.
    ASSERT_EQ(lines.size(), 222u);
    for (std::size_t n = 2; n <= 21; ++n) EXPECT_EQ(Line(lines, n).size(), 85u) << "line " << n;
    const std::string blank82(82, ' ');
    // nbOut is written as Max_Input_Len and as the DI modules, nbIn as Max_Output_Len and as the
    // DO modules. Modules take up to 64 bytes, and the second identifier byte is the size less
    // one: 244 is 3 * 64 + 52, so the fourth module has 0x33, and 100 is 64 + 36, so the sixth has
    // 0x23. Line numbers after 189 depend on the number of modules.
    const std::pair<std::size_t, std::string> expected[] = {
        {1, ";"},
        {2,
         ";***************** PROFIBUS Slave / Modbus TCP Slave - Converter ********************"},
        {3, ";* " + std::string(80, '=') + " *"},
        {4, ";*" + blank82 + "*"},
        {5, Framed("Vendor:   Testing Company")},
        {6, Framed("          Teststrase 5")},
        {9, Framed("          Phone:  +00 111 2222222")},
        {11, Framed("          E-mail: gsd@testing.example")},
        {15, Framed("Function:       PROFIBUS Slave / Modbus TCP Slave - Converter")},
        {18, Framed("Order Number : GX4810")},
        {21, ";" + std::string(84, '*')},
        {22, ""},
        {24, "#Profibus_DP"},
        {27, ";" + std::string(84, '=')},
        {28, ";==== Prm-Text-Def-List " + std::string(61, '=')},
        {36, "PrmText  = 2"},
        {50, ";" + std::string(85, '=')},
        {51, ";==== Ext-User-Prm-Data-Def-List " + std::string(53, '=')},
        {54, "ExtUserPrmData=1 \"[SlotNumber]\""},
        {84, "EndExtUserPrmData"},
        {88, ";==== General DP Keywords " + std::string(60, '=')},
        {91, "GSD_Revision = 5"},
        {103, "24V_Pins = 0"},
        {106, ";" + std::string(78, '=')},
        {107, ";==== Supported baudrates " + std::string(53, '=')},
        {130, "MaxTsdr_12M=95"},
        {134, ";==== Slave specific values " + std::string(51, '=')},
        {140, "Info_Text=\"Norvane: PROFIBUS Slave / Modbus TCP Slave - Converter\""},
        {150, "Min_Slave_Intervall=6"},
        {153, "Max_Module=6"},
        {155, "Max_Input_Len=244"},
        {156, "Max_Output_Len=100"},
        {157, "Max_Data_Len=344"},
        {168, "Ext_User_Prm_Data_Const(0)= 0x00,0x00,0x00"},
        {171, ";==== Modulstatus " + std::string(61, '=')},
        {183, "Unit_Diag_Area_End"},
        {187, ";==== Module-Definition-List " + std::string(50, '=')},
        {189, ""},
        {190, "Module=\"DI  (PORT1)    \" 0x42,0x3F,0x00,0x01"},
        {191, "1"},
        {192, "EndModule"},
        {199, "Module=\"DI  (PORT4)    \" 0x42,0x33,0x00,0x04"},
        {202, "Module=\"DO  (PORT5)    \" 0x82,0x3F,0x00,0x05"},
        {205, "Module=\"DO  (PORT6)    \" 0x82,0x23,0x00,0x06"},
        {206, "6"},
        {207, "EndModule"},
        {208, ""},
        {210, ""},
        {211, "SlotDefinition"},
        {212, "Slot(1) = \"Slot 1\" 1 1"},
        {217, "Slot(6) = \"Slot 6\" 6 6"},
        {218, "EndSlotDefinition"},
        {219, ""},
        {222, ""},
    };
    for (const auto& [number, line] : expected)
        EXPECT_EQ(Line(lines, number), line) << "line " << number;
}

TEST(GsdText, NoModulesWhenBothCountsAreZero) {
    const auto lines = SplitLines(GsdText({0, 0}, TestMaker()));
    ASSERT_EQ(lines.size(), 198u);
    EXPECT_EQ(Line(lines, 153), "Max_Module=0");
    EXPECT_EQ(Line(lines, 157), "Max_Data_Len=0");
    const std::vector<std::string> tail(lines.begin() + 188, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"", "", "", "", "SlotDefinition", "EndSlotDefinition",
                                              "", "", "", ""}));
}

// A count is split into full modules of 64 bytes and a rest, DI before DO, with one numbering
// through both: 65 gives a module of 64 (0x3F) and one of 1 (0x00). A negative count gives no
// modules, but the length lines carry it unchanged: -5 and 128 give Max_Data_Len=123.
TEST(GsdText, ModulesFollowTheCounts) {
    struct Case {
        GsdCounts counts;
        std::vector<std::string> ids;
    } cases[] = {
        {{64, 0}, {"0x42,0x3F,0x00,0x01"}},
        {{65, 0}, {"0x42,0x3F,0x00,0x01", "0x42,0x00,0x00,0x02"}},
        {{1, 0}, {"0x42,0x00,0x00,0x01"}},
        {{0, 10}, {"0x82,0x09,0x00,0x01"}},
        {{-5, 128}, {"0x82,0x3F,0x00,0x01", "0x82,0x3F,0x00,0x02"}},
        {{244, 244},
         {"0x42,0x3F,0x00,0x01", "0x42,0x3F,0x00,0x02", "0x42,0x3F,0x00,0x03",
          "0x42,0x33,0x00,0x04", "0x82,0x3F,0x00,0x05", "0x82,0x3F,0x00,0x06",
          "0x82,0x3F,0x00,0x07", "0x82,0x33,0x00,0x08"}},
    };
    for (const auto& c : cases) {
        const std::string text = GsdText(c.counts, TestMaker());
        EXPECT_EQ(ModuleIdentifiers(text), c.ids) << c.counts.nbOut << "/" << c.counts.nbIn;
        const auto lines = SplitLines(text);
        // These three lines stand ahead of the module list, so their numbers are the same for
        // every case.
        EXPECT_EQ(Line(lines, 153), "Max_Module=" + std::to_string(c.ids.size()));
        EXPECT_EQ(Line(lines, 155), "Max_Input_Len=" + std::to_string(c.counts.nbOut));
        EXPECT_EQ(Line(lines, 157),
                  "Max_Data_Len=" + std::to_string(c.counts.nbOut + c.counts.nbIn));
    }
    // PORT numbers also run through both directions, so the first DO module is PORT1 when there
    // are no DI modules.
    EXPECT_EQ(Line(SplitLines(GsdText({0, 10}, TestMaker())), 190),
              "Module=\"DO  (PORT1)    \" 0x82,0x09,0x00,0x01");
}

// The module number is one identifier byte, so 255 modules is the most a file can declare.
TEST(GsdText, CountsNeedingMoreModulesThanAFileHoldsAreRefused) {
    // 255 * 64 bytes fill the last permitted module exactly, and its number is 0xFF.
    const auto ids = ModuleIdentifiers(GsdText({255 * 64, 0}, TestMaker()));
    ASSERT_EQ(ids.size(), 255u);
    EXPECT_EQ(ids.back(), "0x42,0x3F,0x00,0xFF");
    // One byte in the other direction needs a module of its own, the 256th, although the first
    // direction alone would fit.
    EXPECT_THROW(GsdText({255 * 64, 1}, TestMaker()), GsdError);
    // The largest signed 32-bit number: rounding up to whole modules by adding 63 would overflow
    // in 32 bits, and the count must still be refused.
    EXPECT_THROW(GsdText({0, 2147483647}, TestMaker()), GsdError);
}

TEST(GsdText, MakerTextsBecomePrintableAscii) {
    // Each character becomes exactly one character, which keeps the framed lines at their width.
    // Bytes that form no valid UTF-8 become one question mark each, so a surrogate gives three.
    // Some literals are split because a hex escape would otherwise take the following e or b as
    // another digit.
    const std::pair<std::string, std::string> cases[] = {
        {"Plain text 1-2", "Plain text 1-2"},
        {"M\xC3\xBCller Stra\xC3\x9F"
         "e",
         "Muller Strase"},
        {"\xC3\x80\xC3\x86\xC3\x97\xC3\xBF", "AAxy"},
        {"line\r\nbreak\ttab\x7F", "line??break?tab?"},
        {"\xE2\x82\xAC 5", "? 5"},    // euro sign
        {"\xF0\x9F\x98\x80!", "?!"},  // outside the basic plane: one character
        {"\xFF\xC3", "??"},           // not UTF-8, cut sequence
        {"\xC0\xAF", "??"},           // overlong form
        {"\xED\xA0\x80", "???"},      // surrogate
        {"a\xC2\xA0"
         "b",
         "a b"},  // no-break space
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ToPrintableAscii(in), out) << in;

    platform::MakerSettings maker;
    // A line break in a maker's text would end the comment line early and shift the ones below. It
    // becomes two question marks, and the line count stays at 198.
    maker.gsdPhone = "+1\r\n2";
    const auto lines = SplitLines(GsdText({0, 0}, maker));
    EXPECT_EQ(lines.size(), 198u);
    EXPECT_EQ(Line(lines, 9), Framed("          Phone:  +1??2"));
}

// Only the end of the file name counts, in upper or lower case, and an ending that is there keeps
// its spelling. A folder called p.gsd or a .gsd in the middle of the name does not stop the
// extension from being added.
TEST(GsdText, ExtensionRule) {
    const std::pair<std::string, std::string> cases[] = {
        {"/p/gateway", "/p/gateway.gsd"},
        {"/p/gateway.gsd", "/p/gateway.gsd"},
        {"/p/gateway.GSD", "/p/gateway.GSD"},
        {"/p/gateway.GsD", "/p/gateway.GsD"},
        {"/p/gateway.gsd.txt", "/p/gateway.gsd.txt.gsd"},
        {"/p/gateway.gs", "/p/gateway.gs.gsd"},
        {"/p/gatewaygsd", "/p/gatewaygsd.gsd"},
        {"/p.gsd/gateway", "/p.gsd/gateway.gsd"},
    };
    for (const auto& [chosen, used] : cases) EXPECT_EQ(WithGsdExtension(chosen), used) << chosen;
}

TEST(GsdText, CountsComeFromParGen) {
    tessel::testing::TempDir dir;
    // This must run before the loop, which creates ParGen.xml in the same folder. A file that is
    // not there gives no counts, which differs from counts of 0.
    EXPECT_FALSE(GsdCountsOf(project::ReadConfigurationFiles(dir / "ParGen.xml", {})));
    // A value that is no number and an element that is missing both read as 0. So does a file with
    // a comment ahead of its root element, even though it holds 5 and 6.
    const struct {
        const char* xml;
        std::int32_t nbOut, nbIn;
    } cases[] = {
        {"<G><Profi_NB_IN>100</Profi_NB_IN><Profi_NB_OUT>244</Profi_NB_OUT></G>", 244, 100},
        {"<G><Profi_NB_IN>abc</Profi_NB_IN></G>", 0, 0},
        {"<!--c--><G><Profi_NB_IN>5</Profi_NB_IN><Profi_NB_OUT>6</Profi_NB_OUT></G>", 0, 0},
    };
    for (const auto& c : cases) {
        const auto counts =
            GsdCountsOf(project::ReadConfigurationFiles(dir.Write("ParGen.xml", c.xml), {}));
        ASSERT_TRUE(counts);
        EXPECT_EQ(counts->nbOut, c.nbOut) << c.xml;
        EXPECT_EQ(counts->nbIn, c.nbIn) << c.xml;
    }
}

// The shipped Maker.xml carries the same neutral values as the built-in defaults.
TEST(MakerSample, MatchesTheBuiltInDefaults) {
    const auto sample =
        platform::LoadMakerSettings(std::filesystem::path(TESSEL_SOURCE_DIR) / "assets");
    const platform::MakerSettings defaults;
    EXPECT_EQ(sample.webHost, defaults.webHost);
    EXPECT_EQ(sample.acceptedProtectionEthernet, defaults.acceptedProtectionEthernet);
    // Comparing generated texts covers the maker's fields that appear in a GSD file without naming
    // them one by one.
    EXPECT_EQ(GsdText({0, 0}, sample), GsdText({0, 0}, defaults));
    // Equal values alone do not show that the sample spells them out, so the file itself is
    // searched for one of its elements.
    EXPECT_NE(
        tessel::testing::ReadFile(std::filesystem::path(TESSEL_SOURCE_DIR) / "assets/Maker.xml")
            .find("<GSD_Company>"),
        std::string::npos);
}

}  // namespace
}  // namespace tessel::outputs
