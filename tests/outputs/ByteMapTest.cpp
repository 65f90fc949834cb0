#include <gtest/gtest.h>

#include "outputs/ByteMap.h"

namespace tessel::outputs {
namespace {

using H = ByteUse;
constexpr ByteHalf kHi = ByteHalf::High;
constexpr ByteHalf kLo = ByteHalf::Low;

TEST(ByteMap, PlacesEachHalfOnItsByteAndMarksDoubleUse) {
    // Rows as a table holds them: row numbers with gaps, listed out of order.
    const std::vector<MapRow> rows = {
        {7, "300", "5", "2"},   // low byte 2 shared with row 1's high byte
        {1, "100", "2", "3"},   //
        {3, "101", "4", "4"},   // one row on one byte for both halves: used twice as well
        {4, "102", "8", "9"},   // 9 is past the bound 8: not placed
        {5, "103", "x", " 1"},  // not integers: not placed
        {6, " ", "0", "0"},     // blank register address: the row is not in use
    };
    const DirectionByteMap map = BuildDirectionMap(rows, 8);
    ASSERT_EQ(map.ByteSlots(), 9);  // bytes 0..8
    struct Case {
        int byte;
        std::vector<ByteUse> uses;
        ByteState state;
    };
    const Case cases[] = {
        {0, {}, ByteState::Free},
        {1, {}, ByteState::Free},
        {2, {H{1, kHi}, H{7, kLo}}, ByteState::UsedTwice},
        {3, {H{1, kLo}}, ByteState::Low},
        {4, {H{3, kHi}, H{3, kLo}}, ByteState::UsedTwice},
        {5, {H{7, kHi}}, ByteState::High},
        {8, {H{4, kHi}}, ByteState::High},
        {9, {}, ByteState::Free},  // outside the map
        {-1, {}, ByteState::Free},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map.UsesOf(c.byte), c.uses) << "byte " << c.byte;
        EXPECT_EQ(map.StateOf(c.byte), c.state) << "byte " << c.byte;
    }
    EXPECT_EQ(map.BytesUsedTwice(), 2);
    EXPECT_TRUE(map.RepeatedRegisters().empty());
}

TEST(ByteMap, RegisterAddressesCompareAsNumbers) {
    const std::vector<MapRow> rows = {
        {2, "7", "", ""},     {5, "007", "", ""},   {9, "+7", "", ""},    {3, "65535", "", ""},
        {4, "65535", "", ""}, {6, "65536", "", ""}, {8, "65536", "", ""}, {1, "", "", ""},
        {10, "", "", ""},     {11, "8", "", ""},
    };
    const DirectionByteMap map = BuildDirectionMap(rows, 244);
    const std::vector<RepeatedRegister> expected = {{7, {2, 5, 9}}, {65535, {3, 4}}};
    EXPECT_EQ(map.RepeatedRegisters(), expected);
}

TEST(ByteMap, CoversZeroToTheByteCount) {
    const struct {
        std::int32_t count;
        int slots;
    } cases[] = {{0, 1}, {244, 245}, {-1, 0}, {-400, 0}, {1'000'000, kMaxMapByteCount + 1}};
    for (const auto& c : cases) {
        const DirectionByteMap map = BuildDirectionMap({{1, "1", "0", "0"}}, c.count);
        EXPECT_EQ(map.ByteSlots(), c.slots) << c.count;
        EXPECT_EQ(map.BytesUsedTwice(), c.count >= 0 ? 1 : 0) << c.count;
    }
}

// The tables accept the byte count itself as an address; the master exchanges one byte less.
TEST(ByteMap, TheByteCountItselfLiesOutsideTheExchangedData) {
    const std::vector<MapRow> rows = {{1, "1", "31", "32"}, {2, "2", "0", "1"}};
    const struct {
        std::int32_t count;
        int exchanged;
        std::vector<int> outside;  // used bytes outside the exchanged data
    } cases[] = {{32, 32, {32}}, {33, 33, {}}, {1, 1, {1}}, {0, 0, {0}}, {-1, 0, {}}};
    for (const auto& c : cases) {
        const DirectionByteMap map = BuildDirectionMap(rows, c.count);
        EXPECT_EQ(map.ExchangedBytes(), c.exchanged) << c.count;
        std::vector<int> outside;
        for (int b = 0; b < map.ByteSlots(); ++b)
            if (map.UsedOutsideExchange(b)) outside.push_back(b);
        EXPECT_EQ(outside, c.outside) << c.count;
    }
    const ByteMap both{BuildDirectionMap(rows, 32), BuildDirectionMap(rows, 1)};
    EXPECT_EQ(both.BytesOutsideExchange(), 2);
}

TEST(ByteMap, BothDirectionsOfAMapCountTogether) {
    project::SdoMap sdo;
    sdo.in = {{"1", "0", "1", "a"}, {"2", "1", "2", "b"}, {"1", "3", "4", "c"}};
    sdo.out = {{"1", "0", "0", ""}, {"9", "5", "6", ""}};
    const ByteMap map = BuildByteMap(sdo, 4, 6);
    EXPECT_EQ(map.read.ByteSlots(), 5);
    EXPECT_EQ(map.write.ByteSlots(), 7);
    // Read: byte 1 (rows 1 and 2); write: byte 0 (row 1 twice).
    EXPECT_EQ(map.read.UsesOf(1), (std::vector<ByteUse>{{1, kLo}, {2, kHi}}));
    EXPECT_EQ(map.BytesUsedTwice(), 2);
    // Register 1 twice in the Read table; in the Write table once, unrelated to the Read table.
    EXPECT_EQ(map.read.RepeatedRegisters(), (std::vector<RepeatedRegister>{{1, {1, 3}}}));
    EXPECT_EQ(map.RepeatedRegisters(), 1);
}

}  // namespace
}  // namespace tessel::outputs
