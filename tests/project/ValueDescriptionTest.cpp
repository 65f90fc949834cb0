#include <gtest/gtest.h>

#include "platform/AtomicFile.h"
#include "platform/XmlRules.h"
#include "project/ValueDescription.h"
#include "project/ValuesFile.h"
#include "support/TempDir.h"

namespace tessel::project {
namespace {

using tessel::testing::ReadFile;
using tessel::testing::TempDir;

TEST(ValueType, TextsAreReadInAnyCaseAndWrittenInFull) {
    const struct {
        const char* text;
        std::optional<ValueType> type;
    } cases[] = {
        {"", ValueType{}},
        {"u16", ValueType{}},
        {" S16 ", ValueType{ValueKind::S16, WordOrder::ABCD, 0}},
        {"f32", ValueType{ValueKind::F32, WordOrder::ABCD, 0}},
        {"F32-CDAB", ValueType{ValueKind::F32, WordOrder::CDAB, 0}},
        {"u32-dcba", ValueType{ValueKind::U32, WordOrder::DCBA, 0}},
        {"s32-badc", ValueType{ValueKind::S32, WordOrder::BADC, 0}},
        {"bit:0", ValueType{ValueKind::Bit, WordOrder::ABCD, 0}},
        {"BIT:15", ValueType{ValueKind::Bit, WordOrder::ABCD, 15}},
        {"bit:16", std::nullopt},
        {"bit:+3", std::nullopt},
        {"bit:", std::nullopt},
        {"u16-abcd", std::nullopt},
        {"f32-abdc", std::nullopt},
        {"f32cdab", std::nullopt},
        {"float", std::nullopt},
        {"f64", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseValueType(c.text), c.type) << c.text;

    const std::vector<std::string> choices = ValueTypeChoices();
    EXPECT_EQ(choices.size(), 4u + 3u * 4u + 16u);
    EXPECT_EQ(choices.front(), "u16");
    for (const std::string& text : choices) EXPECT_EQ(ValueTypeText(*ParseValueType(text)), text);
    EXPECT_EQ(ValueTypeText(*ParseValueType("F32")), "f32-abcd");
}

TEST(ValueDescription, CellsAreCheckedForTheirRegister) {
    const struct {
        DescriptionCells cells;
        std::uint16_t reg;
        char mark;
        DescriptionFault fault;
    } cases[] = {
        {{"", "", "", "", ""}, 100, '.', DescriptionFault::None},
        {{"f32-cdab", "0.1", "-40",
          "\xC2\xB0"
          "C",
          "outlet"},
         100,
         '.',
         DescriptionFault::None},
        {{"u16", "0,1", "", "", ""}, 100, ',', DescriptionFault::None},
        {{"u16", "0,1", "", "", ""}, 100, '.', DescriptionFault::ScaleNotNumber},
        {{"u16", "1.000,5", "", "", ""}, 100, ',', DescriptionFault::ScaleNotNumber},
        {{"float", "", "", "", ""}, 100, '.', DescriptionFault::UnknownType},
        {{"u16", "0", "", "", ""}, 100, '.', DescriptionFault::ScaleZero},
        {{"u16", "inf", "", "", ""}, 100, '.', DescriptionFault::ScaleNotNumber},
        {{"u16", "1e999", "", "", ""}, 100, '.', DescriptionFault::ScaleNotNumber},
        {{"u16", "", "x", "", ""}, 100, '.', DescriptionFault::OffsetNotNumber},
        {{"hex", "2", "", "", ""}, 100, '.', DescriptionFault::ScaledRawBits},
        {{"bit:2", "", "1", "", ""}, 100, '.', DescriptionFault::ScaledRawBits},
        {{"bin", "1", "0", "", ""}, 100, '.', DescriptionFault::None},
        {{"u32", "", "", "", ""}, 65535, '.', DescriptionFault::NoSecondRegister},
        {{"u16", "", "", "", ""}, 65535, '.', DescriptionFault::None},
        {{"u16", "", "", "a\x01", ""}, 1, '.', DescriptionFault::ControlCharacter},
    };
    for (const auto& c : cases) {
        const CheckedDescription checked = CheckDescription(c.cells, c.reg, c.mark);
        EXPECT_EQ(checked.fault, c.fault) << c.cells.type << " " << c.cells.scale;
        EXPECT_EQ(checked.description.has_value(), c.fault == DescriptionFault::None);
    }
    const auto checked = CheckDescription({"F32", "0.1", "-0", "rpm", "n"}, 7);
    ASSERT_TRUE(checked.description);
    const DescriptionCells back = CellsOf(*checked.description);
    EXPECT_EQ(back.type, "f32-abcd");
    EXPECT_EQ(back.scale, "0.1");
    EXPECT_EQ(back.offset, "");
    EXPECT_EQ(back.unit, "rpm");
    EXPECT_TRUE(CheckDescription({}, 7).description->IsDefault());
}

TEST(ValueDescription, ThirtyTwoBitValuesTakeTheRowOfTheNextRegister) {
    TableValues values;
    values[100].type = *ParseValueType("f32");
    values[200].type = *ParseValueType("u32-cdab");
    values[201].type = *ParseValueType("s32");  // the second register of 200: starts nothing
    values[300].type = *ParseValueType("f32");  // no row names 301
    values[65535].type = *ParseValueType("f32");
    const std::vector<std::optional<std::uint16_t>> registers = {
        100, 101, 102, std::nullopt, 101, 100, 200, 201, 202, 300, 65535};
    const std::vector<RowValueLayout> layout = LayOutRows(registers, values);
    ASSERT_EQ(layout.size(), registers.size());
    const std::optional<int> parts[] = {{}, 1, {}, {}, 1, {}, {}, 7, {}, {}, {}};
    for (std::size_t i = 0; i < layout.size(); ++i)
        EXPECT_EQ(layout[i].partOfRow, parts[i]) << "row " << i + 1;
    EXPECT_EQ(layout[5].description.type.kind, ValueKind::F32);  // 100 again: a value of its own
    EXPECT_EQ(layout[10].description.type, ValueType{});         // 65535 has no second register

    const TableValues kept = KeepRegisters(values, {100, 201, std::nullopt, 7});
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_TRUE(kept.contains(100) && kept.contains(201));
}

TEST(ValuesFile, WritesTheLayoutAndReadsItBack) {
    ValueTable values;
    values.read[100] = {*ParseValueType("f32-cdab"), 0.1, -40,
                        "\xC2\xB0"
                        "C",
                        "a\"b&c<d>"};
    values.read[7] = {};  // the default: not written
    values.write[200] = {*ParseValueType("bit:3"), 1, 0, "", ""};
    EXPECT_EQ(ValuesXml(values),
              "<Values Version=\"1\"><Read>"
              "<Value Register=\"100\" Type=\"f32-cdab\" Scale=\"0.1\" Offset=\"-40\" "
              "Unit=\"\xC2\xB0"
              "C\" Note=\"a&quot;b&amp;c&lt;d>\"/>"
              "</Read><Write>"
              "<Value Register=\"200\" Type=\"bit:3\" Scale=\"1\" Offset=\"0\" Unit=\"\" "
              "Note=\"\"/></Write></Values>");
    TempDir dir;
    WriteValues(dir.path(), values);
    const ValuesRead read = ReadValues(dir.path());
    EXPECT_TRUE(read.present);
    EXPECT_FALSE(read.file.Refused());
    values.read.erase(7);
    EXPECT_EQ(read.values, values);
}

TEST(ValuesFile, IsWrittenOnlyWhereThereIsSomethingToKeep) {
    TempDir dir;
    ValueTable defaults;
    defaults.read[1] = {};
    WriteValues(dir.path(), defaults);
    EXPECT_FALSE(std::filesystem::exists(dir / "values.xml"));
    const ValuesRead missing = ReadValues(dir.path());
    EXPECT_FALSE(missing.present);
    EXPECT_FALSE(missing.file.Refused());
    EXPECT_EQ(missing.values, ValueTable{});

    // A file that is there is replaced, also by one without descriptions.
    dir.Write("values.xml",
              "<Values><Read><Value Register=\"1\" Type=\"s16\"/><Value Register=\"2\" "
              "Kind=\"f32\"/></Read></Values>");
    EXPECT_EQ(ReadValues(dir.path()).values.read.at(1).type.kind, ValueKind::S16);
    EXPECT_FALSE(ReadValues(dir.path()).values.read.contains(2));  // the default: as none
    WriteValues(dir.path(), defaults);
    EXPECT_EQ(ReadFile(dir / "values.xml"), "<Values Version=\"1\"><Read/><Write/></Values>");
}

TEST(ValuesFile, RefusesWhatNoDescriptionCanBeNamingTheLine) {
    const struct {
        const char* body;
        const char* says;
    } cases[] = {
        {"<Value Register=\"1\" Type=\"f33\"/>", "line 2: Type \"f33\" is not a value type"},
        {"<Value Register=\"1\"/>\n<Value Register=\"01\"/>", "line 3: register 1 has a second"},
        {"<Value Register=\"65536\"/>", "line 2: Register \"65536\" is not a register"},
        {"<Value Type=\"u16\"/>", "line 2: Register \"\" is not"},
        {"<Value Register=\"5\" Scale=\"0\"/>", "line 2: Scale must not be 0"},
        {"<Value Register=\"5\" Scale=\"0,1\"/>", "line 2: Scale \"0,1\" is not a number"},
        {"<Value Register=\"65535\" Type=\"f32\"/>", "line 2: Type f32 needs register 65536"},
        {"<Valeu Register=\"5\"/>", "line 2: <Valeu> is not a Value element"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.Write("values.xml", std::string("<Values>\n<Read>") + c.body + "</Read></Values>");
        const ValuesRead read = ReadValues(dir.path());
        EXPECT_TRUE(read.present);
        EXPECT_EQ(read.file.fault, FileFault::ValueRefused) << c.body;
        EXPECT_NE(read.file.message.find(c.says), std::string::npos) << read.file.message;
        EXPECT_NE(read.file.message.find("values.xml"), std::string::npos);
        EXPECT_EQ(read.values, ValueTable{});
        EXPECT_THROW(read.file.ThrowIfRefused(), ValuesFileError);
    }
    TempDir dir;
    dir.Write("values.xml", "<COBID><ProfiBUS_IN/></COBID>");
    EXPECT_EQ(ReadValues(dir.path()).file.fault, FileFault::ValueRefused);
    dir.Write("values.xml", "<Values><Read>");
    EXPECT_EQ(ReadValues(dir.path()).file.fault, FileFault::NotWellFormed);
    std::filesystem::remove(dir / "values.xml");
    std::filesystem::create_directory(dir / "values.xml");
    EXPECT_EQ(ReadValues(dir.path()).file.fault, FileFault::Unreadable);
}

}  // namespace
}  // namespace tessel::project
