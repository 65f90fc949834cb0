/*
 * Writes ParGenFields to ParGen.xml and reads the file back as CommunicationParameters, holding
 * both sides to the same element names and texts. The writer is compared byte for byte with
 * kDefaultsXml, and the round trip walks kKeys to pair each element with its field. The reader is
 * also given XML written by hand, so its rules for missing, nested and odd values are tested apart
 * from what the writer produces. Values stay text throughout; conversion to a number happens only
 * when a caller asks for it.
 */
#include <gtest/gtest.h>

#include "platform/AtomicFile.h"
#include "platform/InputFile.h"
#include "platform/XmlRules.h"
#include "project/ParGenFile.h"
#include "support/TempDir.h"

namespace tessel::project {
namespace {

using tessel::testing::ReadFile;
using tessel::testing::TempDir;

// The elements stand in the order of kKeys, without line breaks. The closing comment comes after
// the root on purpose for the reader: it takes the first node as the root, so a comment in front
// would hide the keys.
constexpr const char* kDefaultsXml =
    "<GeneralParameter><Device_Type>0</Device_Type><TCP_IP_1>192</TCP_IP_1><TCP_IP_2>168</TCP_IP_2>"
    "<TCP_IP_3>0</TCP_IP_3><TCP_IP_4>5</TCP_IP_4><TCP_SM_1>255</TCP_SM_1><TCP_SM_2>255</TCP_SM_2>"
    "<TCP_SM_3>255</TCP_SM_3><TCP_SM_4>0</TCP_SM_4><TCP_GA_1>192</TCP_GA_1><TCP_GA_2>168</TCP_GA_2>"
    "<TCP_GA_3>0</TCP_GA_3><TCP_GA_4>1</TCP_GA_4><TCP_EN_GAT>0</TCP_EN_GAT><TCP_PORT>502</TCP_PORT>"
    "<TCP_En_Read_WriteRegs>0</TCP_En_Read_WriteRegs>"
    "<TCP_En_Read_With_InpRegs>0</TCP_En_Read_With_InpRegs><Profi_ID>1</Profi_ID>"
    "<Profi_Baud>10</Profi_Baud><Profi_NB_IN>244</Profi_NB_IN><Profi_NB_OUT>244</Profi_NB_OUT>"
    "</GeneralParameter><!--SW_VERSION = 2.005-->";

// Every key with the field that holds it, in file order.
const std::pair<const char*, std::string ParGenFields::*> kKeys[] = {
    {"Device_Type", &ParGenFields::Device_Type},
    {"TCP_IP_1", &ParGenFields::TCP_IP_1},
    {"TCP_IP_2", &ParGenFields::TCP_IP_2},
    {"TCP_IP_3", &ParGenFields::TCP_IP_3},
    {"TCP_IP_4", &ParGenFields::TCP_IP_4},
    {"TCP_SM_1", &ParGenFields::TCP_SM_1},
    {"TCP_SM_2", &ParGenFields::TCP_SM_2},
    {"TCP_SM_3", &ParGenFields::TCP_SM_3},
    {"TCP_SM_4", &ParGenFields::TCP_SM_4},
    {"TCP_GA_1", &ParGenFields::TCP_GA_1},
    {"TCP_GA_2", &ParGenFields::TCP_GA_2},
    {"TCP_GA_3", &ParGenFields::TCP_GA_3},
    {"TCP_GA_4", &ParGenFields::TCP_GA_4},
    {"TCP_EN_GAT", &ParGenFields::TCP_EN_GAT},
    {"TCP_PORT", &ParGenFields::TCP_PORT},
    {"TCP_En_Read_WriteRegs", &ParGenFields::TCP_En_Read_WriteRegs},
    {"TCP_En_Read_With_InpRegs", &ParGenFields::TCP_En_Read_With_InpRegs},
    {"Profi_ID", &ParGenFields::Profi_ID},
    {"Profi_Baud", &ParGenFields::Profi_Baud},
    {"Profi_NB_IN", &ParGenFields::Profi_NB_IN},
    {"Profi_NB_OUT", &ParGenFields::Profi_NB_OUT},
};

// Checks the text and the file separately, so that a byte order mark or line end added while
// writing would show.
TEST(ParGenFile, WritesTheExactLayout) {
    TempDir dir;
    const auto file = dir / "ParGen.xml";
    EXPECT_EQ(ParGenToXml(ParGenFields{}), kDefaultsXml);
    WriteParGen(file, ParGenFields{});
    EXPECT_EQ(ReadFile(file), kDefaultsXml);
}

// The old file holds an element that ParGenFields has no place for. It must be gone afterwards,
// because the output is built from the fields alone and not merged into what was there. The second
// save starts from the first one's output and must not change a byte.
TEST(ParGenFile, SavingReplacesTheWholeFileAndTwiceGivesTheSameBytes) {
    TempDir dir;
    const auto file = dir.Write("ParGen.xml",
                                "<GeneralParameter><Extra>x</Extra><TCP_PORT>1</TCP_PORT>"
                                "</GeneralParameter>");
    ParGenFields fields;
    fields.TCP_PORT = "007";  // stored as typed, not re-formatted
    WriteParGen(file, fields);
    const std::string first = ReadFile(file);
    WriteParGen(file, fields);
    EXPECT_EQ(ReadFile(file), first);
    EXPECT_EQ(first.find("Extra"), std::string::npos);
    EXPECT_NE(first.find("<TCP_PORT>007</TCP_PORT>"), std::string::npos);
}

TEST(ParGenFile, EveryTextReadsBackExactlyAsWritten) {
    TempDir dir;
    const auto file = dir / "ParGen.xml";
    ParGenFields fields;
    // The gateway octets are stored as typed while the gateway is off, whatever they hold.
    fields.TCP_GA_1 = "abc";
    // An empty value must come back as an empty text, not as a missing key.
    fields.TCP_GA_2 = "";
    // Holds the five characters XML reserves; written unescaped, the < and & would make the file
    // unreadable.
    fields.TCP_GA_3 = "a<b&c>\"d'";
    fields.TCP_GA_4 = "-1";
    fields.TCP_SM_4 = "   ";  // blanks alone are a value too
    fields.Device_Type = "1";
    fields.Profi_NB_OUT = "0";
    fields.TCP_IP_1 = "\xC3\xA8";  // UTF-8 survives
    WriteParGen(file, fields);
    const CommunicationParameters reader = ReadParGen(file);
    // Goes through the whole table, so fields left at their defaults are compared too, and a value
    // written under a neighbour's name fails with that key shown.
    for (const auto& [key, member] : kKeys) {
        EXPECT_EQ(reader.Text(key), fields.*member) << key;
    }
}

TEST(ParGenReader, EachKeyIsLookedUpOnItsOwn) {
    struct Case {
        const char* xml;
        const char* key;
        // No value means that the key is absent, which is different from an element with empty
        // text.
        std::optional<std::string> text;
        // The result of IntOr with fallback 99. No case stores 99, so that number can only mean
        // that the key is missing or its text is no integer: "1.5" and " 1" give 99, while "01"
        // gives 1 and "-3" gives -3.
        std::int32_t intOr99;
    } cases[] = {
        // A missing key leaves the others readable.
        {"<G><TCP_IP_1>10</TCP_IP_1></G>", "TCP_IP_4", std::nullopt, 99},
        {"<G><TCP_IP_1>10</TCP_IP_1></G>", "TCP_IP_1", "10", 10},
        // The first child node is the root, whatever its name or kind.
        {"<Other><TCP_PORT>7</TCP_PORT></Other>", "TCP_PORT", "7", 7},
        {"<?xml version=\"1.0\"?><G><TCP_PORT>7</TCP_PORT></G>", "TCP_PORT", std::nullopt, 99},
        {"<!--c--><G><TCP_PORT>7</TCP_PORT></G>", "TCP_PORT", std::nullopt, 99},
        // Texts come back unconverted; the integer view rejects what the conversion rejects.
        {"<G><TCP_EN_GAT>true</TCP_EN_GAT></G>", "TCP_EN_GAT", "true", 99},
        {"<G><TCP_EN_GAT>01</TCP_EN_GAT></G>", "TCP_EN_GAT", "01", 1},
        {"<G><TCP_EN_GAT></TCP_EN_GAT></G>", "TCP_EN_GAT", "", 99},
        {"<G><TCP_EN_GAT/></G>", "TCP_EN_GAT", "", 99},
        {"<G><Profi_ID>1.5</Profi_ID></G>", "Profi_ID", "1.5", 99},
        {"<G><Profi_ID> 1</Profi_ID></G>", "Profi_ID", " 1", 99},
        {"<G><Profi_ID>-3</Profi_ID></G>", "Profi_ID", "-3", -3},
        // Nested elements are not keys, and an element of another name may repeat.
        {"<G><X><Profi_ID>5</Profi_ID></X><Profi_ID>6</Profi_ID><X/></G>", "Profi_ID", "6", 6},
        {"<G><profi_id>5</profi_id></G>", "Profi_ID", std::nullopt, 99},
    };
    TempDir dir;
    for (const auto& c : cases) {
        // The same file is replaced for each case, so the reader must be made anew after each
        // write.
        const auto file = dir.Write("ParGen.xml", c.xml);
        const CommunicationParameters reader = ReadParGen(file);
        EXPECT_EQ(reader.Text(c.key), c.text) << c.xml;
        EXPECT_EQ(reader.IntOr(c.key, 99), c.intOr99) << c.xml;
    }
}

TEST(ParGenReader, MissingFileAndMalformedFileRaiseTheirOwnErrors) {
    TempDir dir;
    // Caught by hand because the kind of fault matters as well as the type; without ADD_FAILURE, a
    // call that did not throw would pass unnoticed.
    try {
        ReadParGen(dir / "ParGen.xml");
        ADD_FAILURE() << "a missing file was read";
    } catch (const platform::InputFileError& e) {
        EXPECT_EQ(e.Fault(), platform::InputFault::Missing);
    }
    // The end tag does not match its start tag, so the file is found but its XML is refused, with
    // a different exception type from that of a missing file.
    const auto bad = dir.Write("bad/ParGen.xml", "<GeneralParameter><TCP_PORT>1</TCP_PRT>");
    EXPECT_THROW(ReadParGen(bad), platform::XmlError);
}

}  // namespace
}  // namespace tessel::project
