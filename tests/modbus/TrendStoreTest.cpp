// The trend's store: at most eight rows, one sample per poll with gaps for polls without a value,
// and nothing older than the span.
#include "modbus/TrendStore.h"

#include <gtest/gtest.h>

#include "project/ValueDescription.h"

namespace tessel::modbus {
namespace {

using namespace std::chrono_literals;

LiveSnapshot Poll(Clock::time_point at, std::vector<RowReading> read) {
    LiveSnapshot snapshot;
    snapshot.ended = at;
    snapshot.read = std::move(read);
    return snapshot;
}

RowReading Value(std::uint16_t value) {
    RowReading reading;
    reading.value = value;
    return reading;
}

// Two rows of the Read table: a plain u16, and an s16 with a scale.
LiveMap TwoRows() {
    LiveMap map;
    map.read = {{1, "10", "0", "1", "", 10}, {2, "11", "2", "3", "", 11}};
    map.read[1].value = {*project::ParseValueType("s16"), 0.5, -1, "bar", ""};
    return map;
}

TEST(TrendStore, AtMostEightRowsEachOnce) {
    TrendStore store(TrendValuesOf(TwoRows()));
    for (std::size_t i = 0; i < kMaxTrendRows; ++i) EXPECT_TRUE(store.Add({MapTable::Read, i}));
    EXPECT_FALSE(store.Add({MapTable::Write, 0}));  // the ninth
    store.Remove({MapTable::Read, 3});
    EXPECT_FALSE(store.Add({MapTable::Read, 0}));  // there already
    EXPECT_TRUE(store.Add({MapTable::Write, 0}));
    EXPECT_TRUE(store.Has({MapTable::Write, 0}));
    EXPECT_FALSE(store.Has({MapTable::Read, 3}));
    store.Clear();
    EXPECT_TRUE(store.Series().empty());
}

TEST(TrendStore, OneSamplePerPollWithGapsAndNothingOlderThanTheSpan) {
    TrendStore store(TrendValuesOf(TwoRows()));
    store.Add({MapTable::Read, 1});
    const Clock::time_point start{};
    RowReading refused = Value(7);  // the value from before a failed request is no value now
    refused.error = {Failure::Exception, 2, {}};
    store.Append(Poll(start, {Value(1), Value(22)}));
    store.Append(Poll(start + 1s, {Value(1), refused}));
    store.Append(Poll(start + 2s, {Value(1)}));  // the row is past the readings
    store.Append(Poll(start + 3s, {Value(1), Value(0xFFFE)}));
    const auto& samples = store.Series()[0].samples;
    ASSERT_EQ(samples.size(), 4u);
    EXPECT_EQ(samples[0].value, 10.0);  // 22 x 0.5 - 1
    EXPECT_FALSE(samples[1].value);
    EXPECT_FALSE(samples[2].value);
    EXPECT_EQ(samples[3].value, -2.0);  // -2 x 0.5 - 1
    EXPECT_EQ(samples[3].at, start + 3s);
    EXPECT_EQ(store.Newest(), start + 3s);

    store.Append(Poll(start + kTrendSpan + 1500ms, {Value(1), Value(14)}));
    ASSERT_EQ(samples.size(), 3u);  // those of 0 s and 1 s are older than the span
    EXPECT_EQ(samples.front().at, start + 2s);

    // However fast the polls come, a series keeps no more than the span at 50 ms.
    for (std::size_t i = 0; i < kMaxTrendSamples + 10; ++i)
        store.Append(Poll(start + kTrendSpan + 2s + i * 1ms, {Value(1), Value(2)}));
    EXPECT_EQ(samples.size(), kMaxTrendSamples);
}

// A 32-bit row draws the value of both its words; the row of its second register draws nothing.
TEST(TrendStore, AWideValueTakesBothWords) {
    LiveMap map;
    map.read = {{1, "20", "0", "1", "", 20}, {2, "21", "2", "3", "", 21}};
    map.read[0].value = {*project::ParseValueType("f32-abcd"), 1, 0, "", ""};
    map.read[1].partOfRow = 1;
    RowReading wide = Value(0x41AC);
    const auto trend = TrendValuesOf(map);
    EXPECT_FALSE(trend(Poll({}, {wide, Value(0)}), {MapTable::Read, 0}));  // no second word yet
    wide.second = 0x0000;
    EXPECT_EQ(trend(Poll({}, {wide, Value(0)}), {MapTable::Read, 0}), 21.5);
    EXPECT_FALSE(trend(Poll({}, {wide, Value(0)}), {MapTable::Read, 1}));
    EXPECT_FALSE(trend(Poll({}, {wide}), {MapTable::Write, 0}));  // no such row
}

}  // namespace
}  // namespace tessel::modbus
