/*
 * Compares the findings of the configuration check with the ones expected for small
 * configurations. Helpers write table rows as XML, a Project puts the files in a directory, and
 * the check runs on what is read back from there. Most tests compare the findings as lines of
 * text, in order; others look at the fields that say where a finding points. The last test runs
 * the register map check alone and the whole check on the same cells, so the summary under the
 * tables and the full list cannot drift apart.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "outputs/ByteMapText.h"
#include "outputs/ConfigChecker.h"

namespace tessel::outputs {
namespace {

using namespace tessel::outputs::testing;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The findings as text, in the order in which the check gives them. The files are read from the
// project's directory, so the project must still exist when this is called.
std::vector<std::string> Lines(const Project& p) {
    std::vector<std::string> lines;
    for (const Finding& f :
         CheckConfiguration(project::ReadConfiguration(p.dir.path()), BuiltInTexts()).findings) {
        // The line starts with the severity and ends with the refused value in brackets where
        // there is one, so comparing lines also checks these two fields.
        lines.push_back(FindingLine(f));
    }
    return lines;
}

// Takes the cells as text and not as numbers, so that a test can write what a number cannot hold,
// such as "x", an empty cell or "005".
std::string Rows(const std::vector<std::array<const char*, 3>>& rows) {
    std::string xml;
    for (const auto& [address, high, low] : rows) {
        xml += Row(std::string("Address=\"") + address + "\" Add_Profi_Hi=\"" + high +
                   "\" Add_Profi_Lo=\"" + low + "\" Mnemonic=\"\"");
    }
    return xml;
}

// Rows that are valid one by one, for tests of size. The register address is the row index, so
// none repeats while count is at most 65536. The bytes run from 0 to 199 and start again: row
// index 200 is on byte 0 like index 0. Both halves lie on the same byte, so double use is certain.
std::string ManyRows(int count) {
    std::string xml;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i % 200);
        xml += Row("Address=\"" + std::to_string(i) + "\" Add_Profi_Hi=\"" + n +
                   "\" Add_Profi_Lo=\"" + n + "\"");
    }
    return xml;
}

// Rows with a blank register address are not in use: they add to the length of the section, but
// sharing byte 1 gives no finding.
std::string UnusedRows(int count) {
    std::string xml;
    for (int i = 0; i < count; ++i) xml += Row("Address=\"\" Add_Profi_Hi=\"1\"");
    return xml;
}

// The Write row has the same register and bytes as the first Read row. That is no double use,
// because each direction is checked by itself.
TEST(ConfigChecker, CleanConfigurationHasNoFindings) {
    for (const char* generation : {"0", "1"}) {
        const Project p(ParGenXml({{"Device_Type", generation}}),
                        SdoXml(Rows({{"1", "0", "1"}, {"2", "2", "3"}}), Rows({{"1", "0", "1"}})));
        EXPECT_THAT(Lines(p), ElementsAre()) << "generation " << generation;
    }
}

TEST(ConfigChecker, FindingsNameTheTableRowAndValue) {
    // A nullopt means that the file does not exist, which differs from a file with empty content.
    // The lines are all the findings expected, so an extra one fails the case too.
    struct Case {
        const char* what;
        std::optional<std::string> parGen, sdo;
        std::vector<std::string> lines;
    };
    // Both sections exist but hold no row, so the file is readable and adds one warning of its own
    // to the cases that use it.
    const std::string emptyMap = SdoXml("", "");
    // With 8 input bytes, a cell may hold 0 to 8 but the master exchanges bytes 0 to 7. Row 1 with
    // 8 in both halves thus gives no error but two warnings, double use and lying outside; 9 in
    // row 2 is an error and gets no warning besides. In the double use case, "5" and "005" are the
    // same register, while the third Read row, without a register, is not named among the users of
    // byte 1. Register warnings come before byte warnings, even when they concern the Write table.
    const Case cases[] = {
        {"a brand-new configuration",
         std::nullopt,
         std::nullopt,
         {"warning: No ParGen.xml: the device would get the generation-0 defaults",
          "warning: The register map is empty"}},
        {"communication values out of range, every one reported",
         ParGenXml({{"TCP_IP_2", "256"}, {"TCP_PORT", "10000"}, {"Profi_ID", ""}}),
         emptyMap,
         {"error: Error Modbus TCP Slave!! IP Address 2 must be between 0 and 255 (value \"256\")",
          "error: Error Modbus TCP Slave!! PORT must be between 0 and 65535 and different to 10000 "
          "(value \"10000\")",
          "error: Error PROFIBUS Slave!! ID Device must be between 1 and 125 (value \"\")",
          "warning: The register map is empty"}},
        {"gateway octets count only with the gateway on",
         ParGenXml({{"TCP_EN_GAT", "1"}, {"TCP_GA_3", "x"}, {"Device_Type", "1"}}),
         SdoXml(Rows({{"1", "0", "1"}}), ""),
         {"error: Error Modbus TCP Slave!! GATEWAY IP 3 must be between 0 and 255 (value \"x\")"}},
        {"gateway off: generation 1 takes any octet",
         ParGenXml({{"TCP_GA_3", "x"}, {"Device_Type", "1"}}),
         SdoXml(Rows({{"1", "0", "1"}}), ""),
         {}},
        {"gateway off: generation 0 compiles every octet as an integer",
         ParGenXml({{"TCP_GA_3", "x"}}),
         SdoXml(Rows({{"1", "0", "1"}}), ""),
         {"error: Value \"x\" of TCP_GA_3 in ParGen.xml is not an integer."}},
        {"generation 0 needs every key",
         ParGenXml({{"Profi_Baud", std::nullopt}}),
         SdoXml(Rows({{"1", "0", "1"}}), ""),
         {"error: The key Profi_Baud is missing in ParGen.xml."}},
        {"register rows against the byte counts, each failing cell",
         ParGenXml({{"Profi_NB_IN", "8"}, {"Profi_NB_OUT", "0"}}),
         SdoXml(Rows({{"1", "8", "8"}, {"65536", "9", "x"}}), Rows({{"7", "0", "1"}})),
         {"error: Modbus Read Error row 2!! Address Register must be between 0 and 65535 "
          "(value \"65536\")",
          "error: Modbus Read Error row 2!! Address PROFIBUS High must be between 0 and 8 "
          "(value \"9\")",
          "error: Modbus Read Error row 2!! Address PROFIBUS Low must be between 0 and 8 "
          "(value \"x\")",
          "error: Modbus Write Error row 1!! Address PROFIBUS Low must be between 0 and 0 "
          "(value \"1\")",
          "warning: Modbus Read: PROFIBUS byte 8 is used by row 1 high, row 1 low",
          "warning: Modbus Read: PROFIBUS byte 8 (row 1 high, row 1 low) lies outside the 8 input "
          "bytes that the master exchanges",
          "warning: Modbus Write: PROFIBUS byte 0 (row 1 high) lies outside the 0 output bytes "
          "that the master exchanges"}},
        // Set Access accepts the byte count itself as an address, and files may hold it; the
        // master exchanges bytes 0 to count - 1 only.
        {"the byte count itself as a byte address",
         ParGenXml({{"Profi_NB_IN", "32"}, {"Profi_NB_OUT", "4"}, {"Device_Type", "1"}}),
         SdoXml(Rows({{"1", "30", "31"}, {"2", "32", "0"}}), Rows({{"3", "2", "3"}})),
         {"warning: Modbus Read: PROFIBUS byte 32 (row 2 high) lies outside the 32 input bytes "
          "that the master exchanges"}},
        {"double use: bytes and register addresses",
         ParGenXml({{"Device_Type", "1"}}),
         SdoXml(Rows({{"100", "0", "1"}, {"101", "1", "2"}, {"", "1", "1"}}),
                Rows({{"5", "0", "1"}, {"005", "2", "3"}})),
         {"warning: Modbus Write: register address 5 is used in rows 1, 2",
          "warning: Modbus Read: PROFIBUS byte 1 is used by row 1 low, row 2 high"}},
        {"byte counts too large for Set Communication and for a GSD file",
         ParGenXml({{"Profi_NB_IN", "20000"}, {"Profi_NB_OUT", "20000"}}),
         SdoXml(Rows({{"1", "0", "1"}}), ""),
         {"error: Error PROFIBUS Slave!! Number Byte IN must be between 0 and 244 "
          "(value \"20000\")",
          "error: Error PROFIBUS Slave!! Number Byte OUT must be between 0 and 244 "
          "(value \"20000\")",
          "error: The byte counts need 626 GSD modules; a GSD file holds at most 255"}},
        // Nothing is compiled or sent for it.
        {"a Device_Type other than 0 or 1",
         ParGenXml({{"Device_Type", "01"}}),
         SdoXml(Rows({{"1", "0", "1"}}), ""),
         {"error: Device_Type must be 0 or 1: nothing is compiled or sent for any other value; "
          "choose the device in Set Communication and save "
          "(value \"01\")"}},
        {"a Device_Type past the integers",
         ParGenXml({{"Device_Type", std::string(40, '9')}}),
         SdoXml(Rows({{"1", "0", "1"}}), ""),
         {"error: Device_Type must be 0 or 1: nothing is compiled or sent for any other value; "
          "choose the device in Set Communication and save "
          "(value \"" +
          std::string(40, '9') + "\")"}},
        {"a long section (of rows without a register address, so nothing else is found)",
         ParGenXml({{"Device_Type", "1"}}),
         SdoXml("", UnusedRows(250)),
         {"warning: Modbus Write holds 250 rows; Set Access keeps the first 244"}},
    };
    // Each case has its own project, so no file of one case is seen by the next.
    for (const Case& c : cases) {
        const Project p(c.parGen, c.sdo);
        // Needs the same lines in the same order, with none left over.
        EXPECT_THAT(Lines(p), ElementsAreArray(c.lines)) << c.what;
    }
}

// An unreadable file must give this one finding and nothing that would follow from treating it as
// missing or empty, such as the warning about an empty register map. The third case has a readable
// sdo.xml, so one bad file is enough.
TEST(ConfigChecker, UnreadableFilesAreErrorsAndNothingIsGuessedFromThem) {
    const struct {
        std::optional<std::string> parGen, sdo;
        std::string reason;
    } cases[] = {
        {ParGenXml(), "<COBID><ProfiBUS_IN></ProfiBUS_IN></COBID>", "has no ProfiBUS_OUT"},
        {ParGenXml(), "<COBID><ProfiBUS_IN>", "not well-formed"},
        {"<GeneralParameter><TCP_PORT>1", SdoXml(Rows({{"1", "0", "1"}}), ""), "not well-formed"},
    };
    for (const auto& c : cases) {
        const Project p(c.parGen, c.sdo);
        const CheckResult result =
            CheckConfiguration(project::ReadConfiguration(p.dir.path()), BuiltInTexts());
        // Stops the test when there is no finding, since the first one is read next.
        ASSERT_EQ(result.findings.size(), 1u) << c.reason;
        const Finding& f = result.findings[0];
        EXPECT_EQ(f.severity, Severity::Error);
        EXPECT_EQ(f.kind, FindingKind::UnreadableFile);
        // Looks for a part of the text only, so the rest of the message can change without failing
        // the test.
        EXPECT_NE(f.text.find(c.reason), std::string::npos) << f.text;
    }
}

TEST(ConfigChecker, Generation0MapLargerThanTheStoreIsAnError) {
    // Two sections of 9000 rows make the 18000 rows named in the error. Every cell is within its
    // range, so the refused image is the only error.
    const Project p(ParGenXml(), SdoXml(ManyRows(9000), ManyRows(9000)));
    const CheckResult result =
        CheckConfiguration(project::ReadConfiguration(p.dir.path()), BuiltInTexts());
    ASSERT_TRUE(result.HasErrors());
    EXPECT_EQ(result.Errors(), 1u);
    EXPECT_EQ(result.findings[0].kind, FindingKind::ImageRefused);
    EXPECT_NE(result.findings[0].text.find("holds 18000 rows"), std::string::npos)
        << result.findings[0].text;
    // The error comes first and the section warnings follow, one for Read and one for Write,
    // because each section by itself holds more than the 244 rows that Set Access keeps.
    EXPECT_EQ(result.findings[1].kind, FindingKind::SectionTooLong);
    EXPECT_EQ(result.findings[2].kind, FindingKind::SectionTooLong);

    // The same map for generation 1 fills its tables and leaves the rest out: a warning only.
    const Project gen1(ParGenXml({{"Device_Type", "1"}}), SdoXml(ManyRows(9000), ""));
    // Asks about errors only: the long section and the bytes used twice still count as warnings
    // here.
    EXPECT_FALSE(CheckConfiguration(project::ReadConfiguration(gen1.dir.path()), BuiltInTexts())
                     .HasErrors());
}

TEST(ConfigChecker, FindingsCarryWhereTheyPoint) {
    // Row 1 has both halves on byte 0, which is double use. In row 2 the high byte 5 is past the
    // count of 4, and the low byte 1 is in range and used once. That makes two findings, with the
    // error first although its row comes later.
    const Project p(ParGenXml({{"Profi_NB_IN", "4"}}),
                    SdoXml(Rows({{"1", "0", "0"}, {"2", "5", "1"}}), ""));
    const CheckResult result =
        CheckConfiguration(project::ReadConfiguration(p.dir.path()), BuiltInTexts());
    ASSERT_EQ(result.findings.size(), 2u);
    const Finding& error = result.findings[0];
    EXPECT_EQ(error.kind, FindingKind::RegisterValue);
    EXPECT_EQ(error.table, MapTable::Read);
    // Rows are counted from 1, as the tables show them.
    EXPECT_EQ(error.row, 2);
    // The value is the text of the cell, so an entry that is no number can be shown as it was
    // typed.
    EXPECT_EQ(error.value, "5");
    const Finding& warning = result.findings[1];
    EXPECT_EQ(warning.severity, Severity::Warning);
    EXPECT_EQ(warning.kind, FindingKind::ByteUsedTwice);
    EXPECT_EQ(warning.table, MapTable::Read);
    // Byte 0 is a real byte, so a zero here must not be read as "no byte".
    EXPECT_EQ(warning.byte, 0);
    EXPECT_EQ(result.Errors(), 1u);
    EXPECT_EQ(result.Warnings(), 1u);
}

// The line under the Set Access tables counts what the check finds in the register map: cells
// out of range (errors), bytes used twice, register addresses in several rows and bytes outside
// the exchanged data (warnings), in the singular or the plural.
TEST(ByteMapText, SummaryCountsWhatTheCheckFindsInTheMap) {
    // Only the input byte count varies; the output count is 244 throughout. The errors and
    // warnings are those of the whole check. In the fourth case registers 1, 5 and 6 repeat and
    // byte 6 is used twice, so there are 4 warnings. With a count of 8, the cells 9, 10 and 11 are
    // 3 errors, while 8 itself is allowed and gives the one warning.
    const struct {
        std::vector<project::SdoRow> in, out;
        std::int32_t byteIn;
        const char* summary;
        std::size_t errors, warnings;
    } cases[] = {
        {{{"1", "0", "1", ""}}, {{"1", "0", "1", ""}}, 244, "", 0, 0},
        {{{"1", "0", "1", ""}, {"2", "1", "2", ""}},
         {},
         244,
         "1 PROFIBUS byte used twice \u2014 see Byte Map",
         0,
         1},
        {{{"1", "0", "1", ""}, {"2", "1", "0", ""}},
         {{"3", "4", "4", ""}},
         244,
         "3 PROFIBUS bytes used twice \u2014 see Byte Map",
         0,
         3},
        {{{"1", "0", "1", ""}, {"1", "2", "3", ""}},
         {{"5", "0", "1", ""}, {"5", "2", "3", ""}, {"6", "4", "5", ""}, {"6", "6", "6", ""}},
         244,
         "1 PROFIBUS byte used twice, 3 register addresses used twice \u2014 see Byte Map",
         0,
         4},
        {{{"1", "243", "244", ""}},
         {{"1", "244", "0", ""}},
         244,
         "2 PROFIBUS bytes outside the exchanged data \u2014 see Byte Map",
         0,
         2},
        // The byte count lowered below what the map uses: the cells past it are refused.
        {{{"1", "0", "1", ""}, {"2", "8", "9", ""}, {"3", "10", "11", ""}},
         {},
         8,
         "3 cells out of range, 1 PROFIBUS byte outside the exchanged data \u2014 see Byte Map",
         3,
         1},
        {{{"x", "0", "1", ""}}, {}, 244, "1 cell out of range \u2014 see Byte Map", 1, 0},
    };
    for (const auto& c : cases) {
        project::SdoMap sdo;
        sdo.in = c.in;
        sdo.out = c.out;
        // The map check by itself needs no files, only the cells and the two byte counts. The
        // summary is then made from its findings and stays empty when there are none.
        const std::vector<Finding> findings = CheckRegisterMap(sdo, c.byteIn, 244, BuiltInTexts());
        EXPECT_EQ(MapSummary(findings, BuiltInTexts()), c.summary);
        // The whole check of the same files finds the same in the map.
        project::Configuration config;
        // No field is given, so every setting but the input byte count set next takes its default.
        // These defaults must cause no finding, or the totals below would count more than the map.
        // The default output count has to be the 244 passed above: the Write cell 244 is expected
        // as a warning, not as an error.
        config.communication = project::CommunicationParameters::FromFields({});
        config.communication->Set("Profi_NB_IN", std::to_string(c.byteIn));
        // Made from the same cells as the map check, so a difference in the counts can only come
        // from the checks.
        config.registerMap = project::RegisterMapSections::FromCells(sdo);
        const CheckResult whole = CheckConfiguration(config, BuiltInTexts());
        // The singular and plural words of the summary and these totals come from separate runs; a
        // rule added to one run alone shows up here.
        EXPECT_EQ(whole.Errors(), c.errors) << c.summary;
        EXPECT_EQ(whole.Warnings(), c.warnings) << c.summary;
    }
}

}  // namespace
}  // namespace tessel::outputs
