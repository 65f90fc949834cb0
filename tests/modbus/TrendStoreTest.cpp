// The trend's store: at most eight rows, one sample per poll with gaps for polls without a value,
// and nothing older than the span.
#include "modbus/TrendStore.h"

#include <gtest/gtest.h>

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

TEST(TrendStore, AtMostEightRowsEachOnce) {
    TrendStore store(RawTrendValue);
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
    TrendStore store(RawTrendValue);
    store.Add({MapTable::Read, 1});
    const Clock::time_point start{};
    RowReading refused = Value(7);  // the value from before a failed request is no value now
    refused.error = {Failure::Exception, 2, {}};
    store.Append(Poll(start, {Value(1), Value(10)}));
    store.Append(Poll(start + 1s, {Value(1), refused}));
    store.Append(Poll(start + 2s, {Value(1)}));  // the row is past the readings
    store.Append(Poll(start + 3s, {Value(1), Value(13)}));
    const auto& samples = store.Series()[0].samples;
    ASSERT_EQ(samples.size(), 4u);
    EXPECT_EQ(samples[0].value, 10.0);
    EXPECT_FALSE(samples[1].value);
    EXPECT_FALSE(samples[2].value);
    EXPECT_EQ(samples[3].value, 13.0);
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

}  // namespace
}  // namespace tessel::modbus
