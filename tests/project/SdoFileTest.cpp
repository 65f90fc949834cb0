/*
 * Checks how the two tables of an SdoMap are stored as sdo.xml and read back. Writing is compared
 * with literal text, and reading is tried on files from WriteSdo and on hand-written XML with
 * layouts the writer does not produce. The rows kept for a table are limited, while inTotal and
 * outTotal count all the rows the file held, so a caller can tell that some were dropped. A
 * missing section, malformed XML and a missing file each raise their own exception type.
 */
#include <gtest/gtest.h>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/XmlRules.h"
#include "project/SdoFile.h"
#include "support/TempDir.h"

namespace tessel::project {
namespace {

using tessel::testing::ReadFile;
using tessel::testing::TempDir;

// Builds n rows with the addresses 0 to n - 1, so the address of the last row kept shows which
// rows were taken.
std::string Rows(std::size_t n) {
    std::string xml;
    for (std::size_t i = 0; i < n; ++i) {
        xml += "<row Address=\"" + std::to_string(i) + "\" Add_Profi_Hi=\"1\" Add_Profi_Lo=\"2\"/>";
    }
    return xml;
}

TEST(SdoFile, WritesTheExactLayout) {
    SdoMap map;
    map.in = {{"0", "1", "2", "Speed"}, {"1", "3", "", ""}};
    map.out = {{"100", "0", "1", "a\"b&c<d>"}};
    // Inside an attribute the quote, the ampersand and the opening bracket are escaped, while >
    // stays as it is. Empty cells are written as empty attributes, not left out.
    EXPECT_EQ(SdoToXml(map),
              "<COBID><ProfiBUS_IN>"
              "<row Address=\"0\" Add_Profi_Hi=\"1\" Add_Profi_Lo=\"2\" Mnemonic=\"Speed\"/>"
              "<row Address=\"1\" Add_Profi_Hi=\"3\" Add_Profi_Lo=\"\" Mnemonic=\"\"/>"
              "</ProfiBUS_IN><ProfiBUS_OUT>"
              "<row Address=\"100\" Add_Profi_Hi=\"0\" Add_Profi_Lo=\"1\" "
              "Mnemonic=\"a&quot;b&amp;c&lt;d>\"/>"
              "</ProfiBUS_OUT></COBID><!--SW_VERSION = 2.005-->");
    // Empty tables still get their elements, because ReadSdo raises an error when either section
    // is missing.
    EXPECT_EQ(SdoToXml(SdoMap{}),
              "<COBID><ProfiBUS_IN/><ProfiBUS_OUT/></COBID><!--SW_VERSION = 2.005-->");
}

TEST(SdoFile, TextsReadBackExactlyAsTyped) {
    TempDir dir;
    const auto file = dir / "sdo.xml";
    SdoMap map;
    map.in = {{"007", " 1", "2 ", "quotes \" ' & <tag> \xC3\xA8"}, {"5", "", "", ""}};
    map.out = {{"65535", "244", "0", "  "}};
    WriteSdo(file, map);
    const SdoMap back = ReadSdo(file);
    EXPECT_EQ(back.in, map.in);
    EXPECT_EQ(back.out, map.out);
    // The test sets no totals in the map it writes, so these numbers come from the reader's own
    // count.
    EXPECT_EQ(back.inTotal, 2u);
    EXPECT_EQ(back.outTotal, 1u);
}

TEST(SdoFile, WriterKeepsAtMostOneTableOfRows) {
    SdoMap map;
    // Three rows more than a table holds, so the writer has to cut the list itself and cannot rely
    // on its caller.
    map.in.assign(kTableRows + 3, SdoRow{"1", "1", "1", ""});
    const std::string xml = SdoToXml(map);
    std::size_t rows = 0;
    // Each search starts one character after the last match; starting at the match itself would
    // find it again without end.
    for (auto at = xml.find("<row "); at != std::string::npos; at = xml.find("<row ", at + 1))
        ++rows;
    EXPECT_EQ(rows, kTableRows);
}

TEST(SdoReader, EveryChildNodeOfASectionIsARow) {
    TempDir dir;
    // The output section comes first here, so the sections must be found by name and not by
    // position.
    const auto file = dir.Write(
        "sdo.xml",
        "<COBID><ProfiBUS_OUT><row Address=\"9\"/></ProfiBUS_OUT>"
        "<ProfiBUS_IN><row Address=\"1\" Add_Profi_Hi=\"2\"/><other Address=\"3\"/><!--note-->"
        "text<row Mnemonic=\"m\"/></ProfiBUS_IN></COBID>");
    const SdoMap map = ReadSdo(file);
    // The comment and the text node count as rows with every attribute empty.
    const std::vector<SdoRow> expectIn = {{"1", "2", "", ""},
                                          {"3", "", "", ""},
                                          {"", "", "", ""},
                                          {"", "", "", ""},
                                          {"", "", "", "m"}};
    EXPECT_EQ(map.in, expectIn);
    EXPECT_EQ(map.inTotal, 5u);
    EXPECT_EQ(map.out, (std::vector<SdoRow>{{"9", "", "", ""}}));
}

// Blanks between the rows, or filling an empty section, are layout, not rows.
TEST(SdoReader, BlanksAreNoRows) {
    TempDir dir;
    const auto file =
        dir.Write("sdo.xml",
                  "<COBID>\r\n <ProfiBUS_IN>\r\n  </ProfiBUS_IN>\r\n <ProfiBUS_OUT>\r\n"
                  "  <row Address=\"9\"/>\r\n  </ProfiBUS_OUT>\r\n</COBID>");
    // Text nodes count as rows when they hold real text, so the blanks used for indenting must be
    // told apart from them.
    const SdoMap map = ReadSdo(file);
    EXPECT_EQ(map.inTotal, 0u);
    EXPECT_EQ(map.outTotal, 1u);
}

TEST(SdoReader, KeepsTheFirstRowsAndCountsThemAll) {
    TempDir dir;
    const auto file =
        dir.Write("sdo.xml", "<COBID><ProfiBUS_IN>" + Rows(300) + "</ProfiBUS_IN><ProfiBUS_OUT>" +
                                 Rows(3) + "</ProfiBUS_OUT></COBID>");
    const SdoMap map = ReadSdo(file);
    ASSERT_EQ(map.in.size(), kTableRows);
    // Addresses start at 0, so 243 as the last one means that the first 244 rows were kept. The
    // other 56 of the 300 show only in the total.
    EXPECT_EQ(map.in.back().Address, "243");
    EXPECT_EQ(map.inTotal, 300u);
    EXPECT_EQ(map.out.size(), 3u);
    // The optional second argument lowers the number of rows kept for a table.
    EXPECT_EQ(ReadSdo(file, 1).in.size(), 1u);
}

TEST(SdoReader, MissingSectionNamesTheFileAndTheSection) {
    // A section counts only as an element directly below the root: one nested in X is not found,
    // and neither is a processing instruction of the same name.
    struct Case {
        const char* xml;
        const char* section;
    } cases[] = {
        {"<COBID><ProfiBUS_OUT/></COBID>", "ProfiBUS_IN"},
        {"<COBID><ProfiBUS_IN/></COBID>", "ProfiBUS_OUT"},
        {"<COBID><ProfiBUS_IN/><X><ProfiBUS_OUT/></X></COBID>", "ProfiBUS_OUT"},
        {"<COBID><?ProfiBUS_IN?><ProfiBUS_OUT/></COBID>", "ProfiBUS_IN"},
        // The first node is the root: a leading comment hides both sections.
        {"<!--c--><COBID><ProfiBUS_IN/><ProfiBUS_OUT/></COBID>", "ProfiBUS_IN"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const auto file = dir.Write("sdo.xml", c.xml);
        try {
            ReadSdo(file);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.xml;
        } catch (const SdoError& e) {
            const std::string msg = e.what();
            // The message has to name both the file and the section, which is why the exception is
            // caught here and not just expected by type.
            EXPECT_NE(msg.find(platform::PathToUtf8(file)), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.section), std::string::npos) << msg;
        }
    }
}

TEST(SdoReader, MalformedOrMissingFileRaises) {
    TempDir dir;
    // The root is closed while ProfiBUS_IN is still open, so parsing fails before any section is
    // looked up.
    const auto bad = dir.Write("sdo.xml", "<COBID><ProfiBUS_IN></COBID>");
    EXPECT_THROW(ReadSdo(bad), platform::XmlError);
    // Unlike ReadParGen, which returns an empty result, ReadSdo treats an absent file as an error,
    // so callers have to catch it or check first.
    EXPECT_THROW(ReadSdo(dir / "none.xml"), platform::FileError);
}

}  // namespace
}  // namespace tessel::project
