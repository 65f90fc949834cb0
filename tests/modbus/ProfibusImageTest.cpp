// The PROFIBUS byte image: each byte from the rows that fill it, through their high and low
// bytes, and what it says when no row fills a byte, a row has no value or rows disagree.
#include "modbus/ProfibusImage.h"

#include <gtest/gtest.h>

namespace tessel::modbus {
namespace {

LiveRow Row(int number, std::uint16_t reg, const char* high, const char* low) {
    return {number, std::to_string(reg), high, low, "", reg};
}

RowReading Value(std::uint16_t value, bool sent = false) {
    RowReading reading;
    reading.value = value;
    reading.sent = sent;
    return reading;
}

// A request that failed; the row keeps the value it had before, if any.
RowReading Failed(std::optional<std::uint16_t> before = std::nullopt) {
    RowReading reading;
    reading.value = before;
    reading.error = {Failure::Exception, 2, {}};
    return reading;
}

// Rows 1 and 2 in order, row 3 with its halves swapped, row 4 with both halves on one byte,
// row 5 sharing byte 1 with row 1, row 6 on the byte count itself, which the master does not
// exchange; bytes 7 to 9 no row fills.
LiveMap SharedAndSwapped() {
    LiveMap map;
    map.read = {Row(1, 100, "0", "1"), Row(2, 101, "2", "3"),  Row(3, 102, "5", "4"),
                Row(4, 103, "6", "6"), Row(5, 104, "10", "1"), Row(6, 105, " ", "x")};
    map.inputBytes = 10;
    map.write = {Row(1, 200, "1", "0")};
    map.outputBytes = 3;
    return map;
}

TEST(ProfibusImage, EachByteComesFromTheRowsThatFillIt) {
    const LiveMap map = SharedAndSwapped();
    const ProfibusImage image(map);
    ASSERT_EQ(image.input.Bytes(), 10);
    EXPECT_EQ(image.input.UsesOf(1), (std::vector<outputs::ByteUse>{{1, outputs::ByteHalf::Low},
                                                                    {5, outputs::ByteHalf::Low}}));
    EXPECT_TRUE(image.input.Shared(6));
    EXPECT_FALSE(image.input.Shared(5));

    struct Case {
        const char* what;
        std::vector<RowReading> readings;
        const char* bytes;
    };
    const Case cases[] = {
        {"all read, the shared bytes agree",
         {Value(0x1234), Value(0x5678), Value(0x9ABC), Value(0x4242), Value(0xEE34), Value(1)},
         "12 34 56 78 BC 9A 42 -- -- --"},
        {"row 5's low byte differs from row 1's on byte 1, row 4's halves differ on byte 6",
         {Value(0x1234), Value(0x5678), Value(0x9ABC), Value(0x4243), Value(0xEE35), Value(1)},
         "12 !! 56 78 BC 9A !! -- -- --"},
        {"rows 1 and 2 refused, row 2 after an earlier value; row 5 read but row 1 not, so byte "
         "1 is not known",
         {Failed(), Failed(0x5678), Value(0x9ABC), Value(0x4242), Value(0xEE34), Value(1)},
         "?? ?? ?? ?? BC 9A 42 -- -- --"},
        {"nothing read yet", {}, "?? ?? ?? ?? ?? ?? ?? -- -- --"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImageText(image.input.Fill(c.readings)), c.bytes) << c.what;
    }
}

TEST(ProfibusImage, ValuesSentAreMarkedAndCountsBoundTheImage) {
    const ProfibusImage image(SharedAndSwapped());
    const auto sent = image.output.Fill({Value(0xA1B2, true)});
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], (ImageByte{ImageByte::State::Known, 0xB2, true}));
    EXPECT_EQ(sent[1], (ImageByte{ImageByte::State::Known, 0xA1, true}));
    EXPECT_EQ(ImageText(sent), "B2 A1 --");
    EXPECT_FALSE(image.output.Fill({Value(0xA1B2)})[0].sent);

    for (const auto& [count, bytes] : {std::pair{0, 0}, {-5, 0}, {244, 244}, {65535, 244}}) {
        EXPECT_EQ(ImageLayout({Row(1, 1, "0", "1")}, count).Bytes(), bytes) << count;
    }
    EXPECT_EQ(ImageText({}), "");
}

}  // namespace
}  // namespace tessel::modbus
