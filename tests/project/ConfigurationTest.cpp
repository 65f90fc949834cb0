#include <gtest/gtest.h>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/XmlRules.h"
#include "project/Configuration.h"
#include "support/TempDir.h"

namespace tessel::project {
namespace {

using tessel::testing::TempDir;

// Absent and empty stay apart, and each value knows its line, also behind a byte-order mark and
// with CR LF line ends.
TEST(Configuration, KeepsAbsentApartFromEmptyAndKnowsTheLines) {
    TempDir dir;
    dir.Write("ParGen.xml",
              "\xEF\xBB\xBF<GeneralParameter>\r\n"
              "<TCP_PORT>502</TCP_PORT>\r\n"
              "<TCP_IP_1/>\r\n"
              "<Other>9</Other><Other>x</Other>\r\n"
              "<TCP_SM_4>   </TCP_SM_4>\r\n"
              "</GeneralParameter>");
    dir.Write("sdo.xml",
              "<COBID>\n<ProfiBUS_IN>\n"
              "<row Address=\"1\" Mnemonic=\"\"/>\n"
              "<row Add_Profi_Hi=\"7\"/>\n"
              "</ProfiBUS_IN>\n<ProfiBUS_OUT/>\n</COBID>");
    const Configuration config = ReadConfiguration(dir.path());
    ASSERT_TRUE(config.communication);
    const CommunicationParameters& p = *config.communication;
    EXPECT_EQ(p.Text("TCP_PORT"), "502");
    EXPECT_EQ(p.Line("TCP_PORT"), 2);
    EXPECT_EQ(p.Text("TCP_IP_1"), "");
    EXPECT_EQ(p.Line("TCP_IP_1"), 3);
    EXPECT_EQ(p.Text("TCP_SM_4"), "   ");
    EXPECT_EQ(p.Text("TCP_IP_2"), std::nullopt);
    EXPECT_EQ(p.Line("TCP_IP_2"), 0);
    EXPECT_EQ(p.Text("Other"), std::nullopt);  // not an element of the file

    ASSERT_TRUE(config.registerMap);
    const RegisterSection& in = config.registerMap->in;
    ASSERT_EQ(in.rows.size(), 2u);
    EXPECT_EQ(in.rows[0].Address, "1");
    EXPECT_EQ(in.rows[0].Mnemonic, "");
    EXPECT_EQ(in.rows[0].Add_Profi_Hi, std::nullopt);
    EXPECT_EQ(in.rows[0].line, 3);
    EXPECT_EQ(in.rows[1].line, 4);
    EXPECT_EQ(in.line, 2);
    EXPECT_EQ(config.registerMap->out.line, 6);
    // The tables show an absent attribute as an empty cell.
    EXPECT_EQ(config.MapCells().in[1], (SdoRow{"", "7", "", ""}));
    EXPECT_FALSE(config.parGenFile.Refused());
    EXPECT_EQ(config.parGenFile.path, dir / "ParGen.xml");
}

// A file that is missing has no part and says so; one that is there but cannot be read or is
// refused keeps its reason (naming the file and, for XML, the line) and gives it back as the error
// its reader threw. A link that leads nowhere or to itself is never taken for a missing file:
// ParGen.xml missing means generation 0, which a generation-1 configuration must not become.
TEST(Configuration, SaysWhyAFileCouldNotBeRead) {
    struct Case {
        const char* name;
        std::optional<std::string> parGen, sdo;
        FileFault parGenFault, sdoFault;
        int line = 0;  // of the fault, in the file that has one
    } cases[] = {
        {"both missing", std::nullopt, std::nullopt, FileFault::Missing, FileFault::Missing},
        {"ParGen.xml not well-formed", "<G>\n<TCP_PORT>1</TCP_PRT>",
         "<C><ProfiBUS_IN/><ProfiBUS_OUT/></C>", FileFault::NotWellFormed, FileFault::None, 2},
        {"sdo.xml without a section", "<G/>", "<C><ProfiBUS_IN/></C>", FileFault::None,
         FileFault::SectionMissing},
        {"sdo.xml a folder", std::nullopt, "folder", FileFault::Missing, FileFault::Unreadable},
        {"ParGen.xml a link to itself", "loop", std::nullopt, FileFault::Unreadable,
         FileFault::Missing},
        {"ParGen.xml a link to nothing", "dangling", std::nullopt, FileFault::Unreadable,
         FileFault::Missing},
        {"ParGen.xml with two roots", "<G><Device_Type>1</Device_Type></G>\n<G/>", std::nullopt,
         FileFault::Refused, FileFault::Missing, 2},
        {"ParGen.xml with a key twice",
         "<G>\n<Device_Type>1</Device_Type>\n<Device_Type>0</Device_Type>\n</G>", std::nullopt,
         FileFault::Refused, FileFault::Missing, 3},
        {"sdo.xml with a section twice", std::nullopt,
         "<C><ProfiBUS_IN/><ProfiBUS_OUT/>\n<ProfiBUS_IN/></C>", FileFault::Missing,
         FileFault::Refused, 2},
        {"sdo.xml with an attribute twice", std::nullopt,
         "<C><ProfiBUS_IN>\n<row Address=\"1\" Address=\"2\"/></ProfiBUS_IN><ProfiBUS_OUT/></C>",
         FileFault::Missing, FileFault::Refused, 2},
        {"sdo.xml with an escape character", std::nullopt,
         "<C><ProfiBUS_IN>\n<row Address=\"1\" Mnemonic=\"a&#27;[31m\"/></ProfiBUS_IN>"
         "<ProfiBUS_OUT/></C>",
         FileFault::Missing, FileFault::Refused, 2},
        {"ParGen.xml with a raw control character", "<G>\n\n<TCP_PORT>5\x01</TCP_PORT></G>",
         std::nullopt, FileFault::Refused, FileFault::Missing, 3},
    };
    // The cases of links are left out where the system makes none (MinGW's library under Wine).
    const auto link = [](const char* target, const std::filesystem::path& at) {
        std::error_code unsupported;
        std::filesystem::create_symlink(target, at, unsupported);
        return !unsupported;
    };
    for (const auto& c : cases) {
        TempDir dir;
        bool made = true;
        for (const auto& [name, content] :
             {std::pair{"ParGen.xml", c.parGen}, std::pair{"sdo.xml", c.sdo}}) {
            if (content == "folder") {
                std::filesystem::create_directory(dir / name);
            } else if (content == "loop") {
                made = link(name, dir / name);
            } else if (content == "dangling") {
                made = link("gone.xml", dir / name);
            } else if (content) {
                dir.Write(name, *content);
            }
        }
        if (!made) continue;
        const Configuration config = ReadConfiguration(dir.path());
        for (const auto& [status, fault, present] :
             {std::tuple{&config.parGenFile, c.parGenFault, config.communication.has_value()},
              std::tuple{&config.sdoFile, c.sdoFault, config.registerMap.has_value()}}) {
            EXPECT_EQ(status->fault, fault) << c.name;
            EXPECT_EQ(present, fault == FileFault::None) << c.name;
            EXPECT_EQ(status->Missing(), fault == FileFault::Missing) << c.name;
            if (!status->Refused()) {
                EXPECT_NO_THROW(status->ThrowIfRefused()) << c.name;
                continue;
            }
            EXPECT_EQ(status->Line(), c.line) << c.name;
            EXPECT_NE(status->message.find(platform::PathToUtf8(status->path)), std::string::npos)
                << status->message;
            switch (fault) {
                case FileFault::NotWellFormed:
                case FileFault::Refused:
                    EXPECT_THROW(status->ThrowIfRefused(), platform::XmlError) << c.name;
                    break;
                case FileFault::SectionMissing:
                    EXPECT_THROW(status->ThrowIfRefused(), SdoError) << c.name;
                    break;
                default:
                    EXPECT_THROW(status->ThrowIfRefused(), platform::InputFileError) << c.name;
            }
        }
    }
}

TEST(Configuration, ReadsOnlyTheFilesAskedFor) {
    TempDir dir;
    dir.Write("ParGen.xml", "<G><TCP_PORT>1</TCP_PORT></G>");
    // This text would be refused if it were read, so the unrefused status below shows that the
    // file was left alone. The second read asks for it and gets NotWellFormed.
    dir.Write("sdo.xml", "not XML");
    const Configuration communication =
        ReadConfiguration(dir.path(), ConfigurationFiles::CommunicationOnly);
    EXPECT_TRUE(communication.communication);
    EXPECT_FALSE(communication.registerMap);
    EXPECT_FALSE(communication.sdoFile.Refused());
    const Configuration map = ReadConfiguration(dir.path(), ConfigurationFiles::RegisterMapOnly);
    EXPECT_FALSE(map.communication);
    EXPECT_EQ(map.sdoFile.fault, FileFault::NotWellFormed);
}

// What was read is written back as it was (absent attributes and elements stay absent), and two
// values compare by their texts alone: the folder and the lines do not count.
TEST(Configuration, WritesBackWhatItReadAndComparesByContent) {
    TempDir dir, copy;
    dir.Write("ParGen.xml",
              "<GeneralParameter>\n<Device_Type>1</Device_Type>\n<TCP_PORT></TCP_PORT>\n"
              "</GeneralParameter>");
    // Holds an escaped value and a comment between the tags, both of which have to survive the
    // round trip.
    dir.Write("sdo.xml",
              "<COBID><ProfiBUS_IN><row Address=\"1\" Add_Profi_Hi=\"&lt;2&gt;\"/><!--c-->"
              "</ProfiBUS_IN><ProfiBUS_OUT><row Mnemonic=\"\"/></ProfiBUS_OUT></COBID>");
    const Configuration read = ReadConfiguration(dir.path());
    WriteConfiguration(copy.path(), read);
    const Configuration again = ReadConfiguration(copy.path());
    // Holds although the two were read from different folders.
    EXPECT_EQ(again, read);
    EXPECT_EQ(again.communication->Text("TCP_PORT"), "");
    EXPECT_EQ(again.communication->Text("TCP_IP_1"), std::nullopt);
    // ProfiBUS_IN has a single row element; the comment after it is counted as a second row with
    // every attribute absent.
    EXPECT_EQ(again.registerMap->in.rows[1], RegisterRowAttributes{});
    EXPECT_EQ(again.registerMap->out.rows[0].Mnemonic, "");

    Configuration changed = read;
    changed.communication->Set("TCP_PORT", "502");
    EXPECT_NE(changed, read);
    // Starts again from the value read, so each inequality below comes from one change alone.
    changed = read;
    changed.registerMap->out.rows[0].Mnemonic.reset();  // absent is not empty
    EXPECT_NE(changed, read);
    changed = read;
    changed.registerMap.reset();
    EXPECT_NE(changed, read);
    // Only registerMap was reset above, so communication still has a value to call Set on.
    EXPECT_THROW(changed.communication->Set("NoSuchKey", "1"), std::invalid_argument);

    // What the dialogs save is what a reader sees again.
    ParGenFields fields;
    // The ampersand has to be escaped when written and restored when read.
    fields.TCP_GA_1 = "a&b";
    SdoMap map;
    map.in = {{"1", "2", "3", "m"}};
    Configuration saved;
    saved.communication = CommunicationParameters::FromFields(fields);
    saved.registerMap = RegisterMapSections::FromCells(map);
    // Replaces the two files written to this folder earlier in the test.
    WriteConfiguration(copy.path(), saved);
    EXPECT_EQ(ReadConfiguration(copy.path()), saved);
    // Both ways of making the XML, from the parts and straight from the dialogs' data, must give
    // the same bytes.
    EXPECT_EQ(tessel::testing::ReadFile(copy / "ParGen.xml"), ParGenToXml(fields));
    EXPECT_EQ(tessel::testing::ReadFile(copy / "sdo.xml"), SdoToXml(map));
}

}  // namespace
}  // namespace tessel::project
