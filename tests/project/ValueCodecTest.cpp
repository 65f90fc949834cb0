#include <gtest/gtest.h>

#include "project/ValueCodec.h"

namespace tessel::project {
namespace {

const NumberFormat kPoint{'.'};
const NumberFormat kComma{','};

ValueDescription Described(const char* type, double scale = 1, double offset = 0,
                           std::string unit = "") {
    return {*ParseValueType(type), scale, offset, std::move(unit), ""};
}

TEST(ValueCodec, WordOrdersPlaceEachByteOfTheValue) {
    // 0x11223344: A = 0x11 (most significant) ... D = 0x44.
    const struct {
        WordOrder order;
        std::array<std::uint16_t, 2> words;
    } cases[] = {
        {WordOrder::ABCD, {0x1122, 0x3344}},
        {WordOrder::CDAB, {0x3344, 0x1122}},
        {WordOrder::BADC, {0x2211, 0x4433}},
        {WordOrder::DCBA, {0x4433, 0x2211}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitWords(0x11223344, c.order), c.words);
        EXPECT_EQ(JoinWords(c.words[0], c.words[1], c.order), 0x11223344u);
    }
}

TEST(ValueCodec, ReadsEachTypeFromItsWords) {
    const struct {
        ValueDescription description;
        RowWords words;
        NumberFormat format;
        const char* text;
    } cases[] = {
        {Described("u16"), {0xFFFF, {}}, kPoint, "65535"},
        {Described("s16"), {0xFFFF, {}}, kPoint, "-1"},
        {Described("s16"), {0x8000, {}}, kPoint, "-32768"},
        {Described("s16", 0.1), {0xFF38, {}}, kComma, "-20,0"},
        {Described("u16", 0.1, -40), {215, {}}, kPoint, "-18.5"},
        {Described("u16", 0.25), {3, {}}, kPoint, "0.75"},
        {Described("u16", 10), {3, {}}, kPoint, "30"},
        {Described("hex"), {0x00AB, {}}, kComma, "0x00AB"},
        {Described("bin"), {0x1234, {}}, kPoint, "0001 0010 0011 0100"},
        {Described("bit:3"), {0x0008, {}}, kPoint, "1"},
        {Described("bit:3"), {0xFFF7, {}}, kPoint, "0"},
        {Described("bit:15"), {0x8000, {}}, kPoint, "1"},
        {Described("u32"), {0x0001, 0x0000}, kPoint, "65536"},
        {Described("u32-cdab"), {0x0000, 0x0001}, kPoint, "65536"},
        {Described("u32-abcd"), {0xFFFF, 0xFFFF}, kPoint, "4294967295"},
        {Described("s32-abcd"), {0xFFFF, 0xFFFE}, kPoint, "-2"},
        {Described("s32-dcba"), {0xFEFF, 0xFFFF}, kPoint, "-2"},
        {Described("s32", 0.001), {0x0001, 0xE240}, kComma, "123,456"},
        {Described("f32-abcd"), {0x41AC, 0x0000}, kPoint, "21.5"},
        {Described("f32-cdab"), {0x0000, 0x41AC}, kComma, "21,5"},
        {Described("f32-badc"), {0xAC41, 0x0000}, kPoint, "21.5"},
        {Described("f32-dcba"), {0x0000, 0xAC41}, kPoint, "21.5"},
        {Described("f32", 0.1), {0x4357, 0x0000}, kPoint, "21.5"},  // 215.0
        {Described("f32"), {0x3DCC, 0xCCCD}, kPoint, "0.1"},
        {Described("f32"), {0x7FC0, 0x0000}, kComma, "NaN"},
        {Described("f32"), {0xFF80, 0x0000}, kPoint, "-Inf"},
        {Described("f32"), {0x41AC, {}}, kPoint, ""},  // the second register is missing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValueText(c.description, c.words, c.format), c.text)
            << ValueTypeText(c.description.type) << " " << HexText(c.words);
    }
}

TEST(ValueCodec, ReadingCarriesTheUnitAndRawTextsShowEveryWord) {
    EXPECT_EQ(ReadingText(Described("u16", 0.1, 0,
                                    "\xC2\xB0"
                                    "C"),
                          {215, {}}, kComma),
              "21,5 \xC2\xB0"
              "C");
    EXPECT_EQ(ReadingText(Described("f32", 1, 0, "rpm"), {0x41AC, {}}, kPoint), "");
    EXPECT_EQ(HexText(RowWords{0x41AC, 0x0000}), "0x41AC 0x0000");
    EXPECT_EQ(BytesText(RowWords{0x1234, 0xFF00}), "18 52 255 0");
    EXPECT_EQ(BytesText(RowWords{0x1234, {}}), "18 52");
}

TEST(ValueCodec, TypedValuesBecomeTheExactWords) {
    using Words = std::vector<std::uint16_t>;
    const struct {
        ValueDescription description;
        const char* typed;
        NumberFormat format;
        std::optional<std::uint16_t> current;
        Words words;
        WriteFault fault;
    } cases[] = {
        // u16 without scale takes what the live view has always taken.
        {Described("u16"), "65535", kPoint, {}, {0xFFFF}, WriteFault::None},
        {Described("u16"), "-1", kPoint, {}, {0xFFFF}, WriteFault::None},
        {Described("u16"), "0x00ff", kPoint, {}, {0x00FF}, WriteFault::None},
        {Described("u16"), "65536", kPoint, {}, {}, WriteFault::NotAValue},
        {Described("s16"), "-32768", kPoint, {}, {0x8000}, WriteFault::None},
        {Described("s16"), "32768", kPoint, {}, {}, WriteFault::OutOfRange},
        {Described("s16"), "0xFFFF", kPoint, {}, {0xFFFF}, WriteFault::None},
        {Described("u16", 0.1), "21.5", kPoint, {}, {215}, WriteFault::None},
        {Described("u16", 0.1), " 21,5 ", kComma, {}, {215}, WriteFault::None},
        {Described("u16", 0.1), "21.5", kComma, {}, {}, WriteFault::NotAValue},
        {Described("u16", 0.1), "21.55", kPoint, {}, {}, WriteFault::NotAStep},
        {Described("u16", 0.1), "-0.1", kPoint, {}, {}, WriteFault::OutOfRange},
        {Described("u16", 0.1, -40), "-40", kPoint, {}, {0}, WriteFault::None},
        {Described("s16", -1), "5", kPoint, {}, {0xFFFB}, WriteFault::None},
        {Described("u32"), "4294967295", kPoint, {}, {0xFFFF, 0xFFFF}, WriteFault::None},
        {Described("u32"), "4294967296", kPoint, {}, {}, WriteFault::OutOfRange},
        {Described("u32-cdab"), "0x12345678", kPoint, {}, {0x5678, 0x1234}, WriteFault::None},
        {Described("s32-badc"), "-2", kPoint, {}, {0xFFFF, 0xFEFF}, WriteFault::None},
        {Described("s32", 0.001), "123.456", kPoint, {}, {0x0001, 0xE240}, WriteFault::None},
        {Described("f32-abcd"), "21.5", kPoint, {}, {0x41AC, 0x0000}, WriteFault::None},
        {Described("f32-cdab", 0.1), "21.5", kPoint, {}, {0x0000, 0x4357}, WriteFault::None},
        {Described("f32-badc", 0.1), "21,5", kComma, {}, {0x5743, 0x0000}, WriteFault::None},
        {Described("f32-dcba"), "21.5", kPoint, {}, {0x0000, 0xAC41}, WriteFault::None},
        {Described("f32"), "-0.1", kPoint, {}, {0xBDCC, 0xCCCD}, WriteFault::None},
        {Described("f32"), "1e39", kPoint, {}, {}, WriteFault::OutOfRange},
        {Described("f32"), "abc", kPoint, {}, {}, WriteFault::NotAValue},
        {Described("hex"), "ab", kPoint, {}, {0x00AB}, WriteFault::None},
        {Described("hex"), "0X1234", kPoint, {}, {0x1234}, WriteFault::None},
        {Described("hex"), "12345", kPoint, {}, {}, WriteFault::NotAValue},
        {Described("bin"), "0001 0010 0011_0100", kPoint, {}, {0x1234}, WriteFault::None},
        {Described("bin"), "0b11", kPoint, {}, {0x0003}, WriteFault::None},
        {Described("bin"), "102", kPoint, {}, {}, WriteFault::NotAValue},
        {Described("bit:3"), "1", kPoint, 0x0000, {0x0008}, WriteFault::None},
        {Described("bit:3"), "0", kPoint, 0xFFFF, {0xFFF7}, WriteFault::None},
        {Described("bit:3"), "1", kPoint, {}, {}, WriteFault::WordUnknown},
        {Described("bit:3"), "2", kPoint, 0x0000, {}, WriteFault::NotAValue},
    };
    for (const auto& c : cases) {
        const ParsedWrite parsed = ParseWriteValue(c.description, c.typed, c.format, c.current);
        EXPECT_EQ(parsed.fault, c.fault) << ValueTypeText(c.description.type) << " " << c.typed;
        EXPECT_EQ(parsed.words, c.words) << ValueTypeText(c.description.type) << " " << c.typed;
    }
}

TEST(ValueCodec, EveryReadValueWritesBackToItsWords) {
    for (const std::string& type : ValueTypeChoices()) {
        if (type.starts_with("bit")) continue;
        const ValueDescription description = Described(type.c_str());
        const RowWords words{0x4049, std::optional<std::uint16_t>(0x0FDB)};
        const std::string text = ValueText(description, words, kComma);
        const ParsedWrite parsed = ParseWriteValue(description, text, kComma, std::nullopt);
        std::vector<std::uint16_t> expected{words.first};
        if (description.type.Registers() == 2) expected.push_back(*words.second);
        EXPECT_EQ(parsed.words, expected) << type << " " << text;
    }
}

TEST(ValueCodec, RangeOfARowNamesItsLimitsAndStep) {
    const WriteRange scaled = RangeOf(Described("u16", 0.1, -40), kComma);
    EXPECT_EQ(scaled.lowest, "-40,0");
    EXPECT_EQ(scaled.highest, "6513,5");
    EXPECT_EQ(scaled.step, "0,1");
    const WriteRange reversed = RangeOf(Described("s16", -2), kPoint);
    EXPECT_EQ(reversed.lowest, "-65534");
    EXPECT_EQ(reversed.highest, "65536");
    EXPECT_EQ(reversed.step, "2");
    EXPECT_EQ(RangeOf(Described("u32"), kPoint).highest, "4294967295");
    EXPECT_EQ(RangeOf(Described("u32"), kPoint).step, "");
    EXPECT_EQ(RangeOf(Described("bit:1"), kPoint).highest, "1");
}

}  // namespace
}  // namespace tessel::project
