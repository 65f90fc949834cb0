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
        {4, "102", "8", "9"},   // 9 is past the bound 8: shown after the map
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
        {9, {H{4, kLo}}, ByteState::Low},  // past the map
        {10, {}, ByteState::Free},
        {-1, {}, ByteState::Free},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map.UsesOf(c.byte), c.uses) << "byte " << c.byte;
        EXPECT_EQ(map.StateOf(c.byte), c.state) << "byte " << c.byte;
    }
    EXPECT_EQ(map.BytesUsedTwice(), 2);
    EXPECT_TRUE(map.RepeatedRegisters().empty());
}

// Bytes past the byte count that rows use all the same are shown past the map, up to byte 244
// (the largest count), so that no byte in use is hidden; the counts of double use stay those of
// the map itself.
TEST(ByteMap, BytesUsedPastTheCountAreShownAfterIt) {
    const std::vector<MapRow> rows = {
        {1, "1", "7", "8"},    // 8 is the count itself: in the map, outside the exchange
        {2, "2", "9", "10"},   // past the count
        {3, "3", "10", "0"},   // 10 twice, past the count
        {4, "4", "245", "0"},  // past byte 244: never shown
    };
    const DirectionByteMap map = BuildDirectionMap(rows, 8);
    EXPECT_EQ(map.ByteSlots(), 9);
    EXPECT_EQ(map.BytesShown(), 11);
    EXPECT_EQ(map.UsesOf(9), (std::vector<ByteUse>{H{2, kHi}}));
    EXPECT_EQ(map.UsesOf(10), (std::vector<ByteUse>{H{2, kLo}, H{3, kHi}}));
    EXPECT_TRUE(map.PastTheCount(9));
    EXPECT_TRUE(map.PastTheCount(10));
    EXPECT_FALSE(map.PastTheCount(8));
    EXPECT_FALSE(map.PastTheCount(11));
    EXPECT_EQ(map.BytesUsedTwice(), 1);  // byte 0 (rows 3 and 4); byte 10 is past the map
    EXPECT_EQ(BuildDirectionMap(rows, 244).BytesShown(), 245);
    EXPECT_EQ(BuildDirectionMap({{1, "1", "0", "1"}}, 8).BytesShown(), 9);
}

// The rows that a byte count leaves outside the data the master exchanges: those with a byte
// address of the count or more.
TEST(ByteMap, RowsOutsideTheExchangeOfAByteCount) {
    const std::vector<MapRow> rows = {
        {1, "1", "0", "1"},  {2, "2", "7", "8"},
        {4, "3", "2", "30"}, {5, " ", "50", "50"},  // not in use
        {6, "4", "x", "3"},                         // not an integer: the range check tells
    };
    const struct {
        std::int32_t count;
        std::vector<int> rows;
    } cases[] = {{244, {}}, {31, {}}, {30, {4}}, {8, {2, 4}}, {1, {1, 2, 4, 6}}, {0, {1, 2, 4, 6}}};
    for (const auto& c : cases) EXPECT_EQ(RowsOutsideExchange(rows, c.count), c.rows) << c.count;
}

// Lowering a byte count names the rows it newly leaves outside; rows outside already, and a
// count that grows, name none.
TEST(ByteMap, RowsLeftOutsideByNewByteCounts) {
    project::SdoMap map;
    map.in = {{"1", "0", "1", ""}, {"2", "8", "9", ""}, {"3", "30", "31", ""}};
    map.out = {{"4", "0", "1", ""}, {"5", "10", "2", ""}};
    const struct {
        ByteCounts before, after;
        std::vector<int> read, write;
    } cases[] = {
        {{244, 244}, {244, 244}, {}, {}},
        {{244, 244}, {9, 244}, {2, 3}, {}},
        {{244, 244}, {31, 10}, {3}, {2}},
        {{31, 244}, {9, 244}, {2}, {}},  // row 3 was outside already
        {{9, 10}, {244, 244}, {}, {}},
    };
    for (const auto& c : cases) {
        const RowsLeftOutside rows = RowsLeftOutsideBy(map, c.before, c.after);
        EXPECT_EQ(rows.read, c.read) << c.after.in;
        EXPECT_EQ(rows.write, c.write) << c.after.out;
        EXPECT_EQ(rows.Empty(), c.read.empty() && c.write.empty());
    }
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
