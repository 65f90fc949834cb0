// What differs between two configurations: settings by their Set Communication names, rows added,
// removed and changed by table and row, in English, Italian and German and as JSON.
#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "localisation/UiTexts.h"
#include "outputs/ComparisonText.h"
#include "outputs/ConfigImage.h"
#include "outputs/ConfigurationComparison.h"

namespace tessel::outputs {
namespace {

using namespace tessel::outputs::testing;

// Builds one side of a comparison from the texts of the two files. A nullopt leaves that file out
// of the project, which is how the tests get a configuration without settings or without rows.
ComparedSide Folder(const std::optional<std::string>& parGen,
                    const std::optional<std::string>& sdo) {
    // The project lives only until this function returns, so the files are read here and the side
    // has to hold its own values.
    const Project project(parGen, sdo);
    return SideOfConfiguration(project::ReadConfigurationFiles(project.ParGen(), project.Sdo()));
}

// The same configuration as its compiled image, without mnemonics.
ComparedSide Image(const std::optional<std::string>& parGen,
                   const std::optional<std::string>& sdo) {
    // Takes the same path as Folder up to the read configuration, then compiles it and reads the
    // side back from the bytes. A value that the image cannot hold is therefore absent from this
    // side, not merely equal.
    const Project project(parGen, sdo);
    ConfigImage compiler;
    compiler.CompileBankImage(project::ReadConfigurationFiles(project.ParGen(), project.Sdo()));
    return SideOfImage(compiler.Image());
}

// One table row as XML. The mnemonic is put between the quotes as it stands, so it must hold no
// quote or other character that XML needs escaped.
std::string R(int address, int high, int low, const std::string& mnemonic = "") {
    return Row("Address=\"" + std::to_string(address) + "\" Add_Profi_Hi=\"" +
               std::to_string(high) + "\" Add_Profi_Lo=\"" + std::to_string(low) +
               "\" Mnemonic=\"" + mnemonic + "\"");
}

// The order of the arguments gives the words their direction: a row found only in the first side
// is "removed in B", one found only in the second is "added in B".
std::vector<std::string> Lines(const ComparedSide& a, const ComparedSide& b,
                               const UiTextTable& texts = BuiltInTexts()) {
    return ComparisonLines(CompareConfigurations(a, b), texts, "A", "B");
}

// Registers and bytes differ from row to row, so a test can drop or change one row and still tell
// which row of one side belongs to which of the other.
const std::string kIn =
    R(100, 1, 2, "t1") + R(101, 3, 4, "t2") + R(102, 5, 6, "t3") + R(103, 7, 8, "t4");
const std::string kOut = R(200, 1, 2, "o1") + R(201, 3, 4, "o2");

TEST(Comparison, EqualConfigurationsHaveNoDifference) {
    const auto a = Folder(ParGenXml(), SdoXml(kIn, kOut));
    const ConfigurationDifferences none = CompareConfigurations(a, a);
    EXPECT_TRUE(none.Empty());
    EXPECT_EQ(ComparisonVerdict(none, BuiltInTexts(), "A", "B"),
              "A and B hold the same settings and register map");
    // A folder and its own image: the same values, mnemonics aside.
    EXPECT_TRUE(CompareConfigurations(a, Image(ParGenXml(), SdoXml(kIn, kOut))).Empty());
}

// Every difference a test plants is named: settings of each form, a row changed, one removed, one
// added, a mnemonic, and a row changed after an insertion, numbered on both sides.
TEST(Comparison, NamesEverySettingAndRowThatDiffers) {
    // What one side sets and the other leaves out is compared with the default of ParGenXml: B
    // gives no TCP_IP_4, so its address ends in 5 against the 7 of A, and A gives no TCP_PORT, so
    // its port is 502.
    const auto a = Folder(ParGenXml({{"TCP_IP_4", "7"}, {"TCP_EN_GAT", "1"}, {"Profi_ID", "5"}}),
                          SdoXml(kIn, kOut));
    // Against kIn, row 2 has low byte 9 instead of 4 and register 102 is gone, so 103 moves from
    // row 4 to row 3. Its mnemonic differs in case alone, which counts as a change. Register 104
    // is new as row 4.
    const std::string in =
        R(100, 1, 2, "t1") + R(101, 3, 9, "t2") + R(103, 7, 8, "T4") + R(104, 9, 10, "new");
    // The row put in front moves 200 from row 1 to row 2. It gets no line, because a new position
    // alone is no difference. Register 201 becomes 209 with the same bytes and mnemonic, and is
    // expected as one changed row, not as one removed and one added.
    const std::string out = R(150, 0, 0) + R(200, 1, 2, "o1") + R(209, 3, 4, "o2");
    const auto b = Folder(ParGenXml({{"TCP_PORT", "1502"}, {"Profi_ID", "6"}}), SdoXml(in, out));
    // The whole list is compared, so the order counts too: settings first, then the Read rows,
    // then the Write rows. The four octets of an address make one line even when only the last
    // differs.
    EXPECT_EQ(Lines(a, b), (std::vector<std::string>{
                               "ID Device: 5 in A, 6 in B",
                               "IP ADDRESS: 192.168.0.7 in A, 192.168.0.5 in B",
                               "GATEWAY: ticked in A, not ticked in B",
                               "Port: 502 in A, 1502 in B",
                               "Modbus Read row 2, Address PROFIBUS Low: 4 in A, 9 in B",
                               "Modbus Read row 3 removed in B: Address Register 102, Address "
                               "PROFIBUS High 5, Address PROFIBUS Low 6, Mnemonic \"t3\"",
                               "Modbus Read row 4 (row 3 in B), Mnemonic: \"t4\" in A, \"T4\" in B",
                               "Modbus Read row 4 added in B: Address Register 104, Address "
                               "PROFIBUS High 9, Address PROFIBUS Low 10, Mnemonic \"new\"",
                               "Modbus Write row 1 added in B: Address Register 150, Address "
                               "PROFIBUS High 0, Address PROFIBUS Low 0, Mnemonic \"\"",
                               "Modbus Write row 2 (row 3 in B), Address Register: 201 in A, 209 "
                               "in B",
                           }));
    // Against an image, which holds no mnemonics, only the values count.
    const auto image =
        Image(ParGenXml({{"TCP_IP_4", "7"}, {"TCP_EN_GAT", "1"}, {"Profi_ID", "5"}}),
              SdoXml(R(100, 1, 2) + R(101, 3, 4) + R(102, 5, 6) + R(103, 7, 8), kOut));
    EXPECT_TRUE(CompareConfigurations(a, image).Empty());
}

TEST(Comparison, GenerationsAndMissingPartsCompare) {
    // The gateway's octets count only where a side uses the gateway: generation 1 holds an unused
    // one as 255.255.255.255.
    const auto gen0 = Folder(ParGenXml(), SdoXml(kIn, ""));
    // Each generation has a setting the other lacks: the baud rate for generation 0, the input
    // register option for generation 1. Such a setting is named with "none" on the side that lacks
    // it.
    const auto gen1 = Folder(ParGenXml({{"Device_Type", "1"}, {"TCP_En_Read_With_InpRegs", "1"}}),
                             SdoXml(kIn, ""));
    EXPECT_EQ(
        Lines(gen0, gen1),
        (std::vector<std::string>{
            "Select Device: Device till April 2014 (with Jumper) in A, Device from May "
            "2014 (with Dip-Switch) in B",
            "Baudrate: 10 in A, none in B", "Read with Input Register: none in A, ticked in B"}));
    // A generation-0 image without ParGen.xml holds no settings; without sdo.xml no rows.
    const auto bare = Image(std::nullopt, std::nullopt);
    // The many settings lines between the first and the last are not checked. The row line ends
    // after the low byte, with no Mnemonic, because both sides are images; a row from a folder
    // would show an empty one as "".
    const std::vector<std::string> lines = Lines(bare, Image(ParGenXml(), SdoXml(R(1, 0, 0), "")));
    EXPECT_EQ(lines.front(), "ID Device: none in A, 1 in B");
    EXPECT_EQ(lines.back(),
              "Modbus Read row 1 added in B: Address Register 1, Address PROFIBUS High 0, Address "
              "PROFIBUS Low 0");
}

// Reads the language files of the source tree, so a change of wording there can fail this test.
// Only the start of the row line is compared; the rest would repeat the column names.
TEST(Comparison, WordsInTheUsersLanguage) {
    for (const auto& [language, expected] :
         {std::pair{"Italiano", "Lettura Modbus riga 3 rimossa in B: "},
          std::pair{"Deutsch", "Modbus Lesen Zeile 3 entfernt in B: "}}) {
        // A new table for each language, so that no text loaded for the language before can stand
        // in for one that is missing.
        UiTextTable texts;
        std::string name = language;
        LoadLanguage(texts, TESSEL_SOURCE_DIR "/assets/LANGUAGE", name);
        const auto lines =
            Lines(Folder(ParGenXml(), SdoXml(kIn, "")),
                  Folder(ParGenXml({{"TCP_EN_GAT", "1"}}),
                         SdoXml(R(100, 1, 2, "t1") + R(101, 3, 4, "t2") + R(103, 7, 8, "t4"), "")),
                  texts);
        // One setting (the gateway) and one row (register 102, row 3) differ, hence two lines. The
        // check must stop the test when it fails, since both lines are indexed next.
        ASSERT_EQ(lines.size(), 2u) << language;
        EXPECT_EQ(lines[1].substr(0, std::string(expected).size()), expected) << lines[1];
        EXPECT_NE(lines[0].find(texts[Text::CompareTicked]), std::string::npos) << lines[0];
    }
}

TEST(Comparison, JsonHoldsTheValuesAndTheWords) {
    // The row of A is in the Read table and that of B in the Write table. Rows are matched within
    // one table only, so this gives one removed and one added row.
    const auto a = Folder(ParGenXml({{"TCP_IP_4", "7"}}), SdoXml(R(100, 1, 2, "t1"), ""));
    const auto b = Folder(ParGenXml(), SdoXml("", R(5, 0, 1)));
    platform::JsonValue json = platform::JsonValue::Object();
    AddComparisonJson(json, CompareConfigurations(a, b), "A", "B");
    // Compared as text, so the order of the members counts as well. Numbers stay numbers, an
    // address is an array of its octets, and the side that lacks a row has null for both its
    // number and its cells. The differences array repeats the English sentences.
    EXPECT_EQ(
        platform::JsonText(json),
        R"({"same":false,"settings":[{"setting":"ip_address","name":"IP ADDRESS",)"
        R"("keys":["TCP_IP_1","TCP_IP_2","TCP_IP_3","TCP_IP_4"],"a":[192,168,0,7],"b":[192,168,0,5]}],)"
        R"("rows":[{"change":"removed","table":"ProfiBUS_IN","row_a":1,"row_b":null,)"
        R"("a":{"Address":100,"Add_Profi_Hi":1,"Add_Profi_Lo":2,"Mnemonic":"t1"},"b":null},)"
        R"({"change":"added","table":"ProfiBUS_OUT","row_a":null,"row_b":1,"a":null,)"
        R"("b":{"Address":5,"Add_Profi_Hi":0,"Add_Profi_Lo":1,"Mnemonic":""}}],)"
        R"("differences":["IP ADDRESS: 192.168.0.7 in A, 192.168.0.5 in B",)"
        R"("Modbus Read row 1 removed in B: Address Register 100, Address PROFIBUS High 1, )"
        R"(Address PROFIBUS Low 2, Mnemonic \"t1\"",)"
        R"("Modbus Write row 1 added in B: Address Register 5, Address PROFIBUS High 0, )"
        R"(Address PROFIBUS Low 1, Mnemonic \"\""]})");
}

}  // namespace
}  // namespace tessel::outputs
