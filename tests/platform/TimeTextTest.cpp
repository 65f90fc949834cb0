// Moments as ISO 8601 text in UTC: written, read back, and every other text refused; the local
// text's layout.
#include "platform/TimeText.h"

#include <gtest/gtest.h>

namespace tessel::platform {
namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

TEST(TimeText, UtcWrittenAndReadBack) {
    const system_clock::time_point moment(milliseconds(1'797'585'330'250));
    EXPECT_EQ(UtcText(moment), "2026-12-18T09:15:30.250Z");
    EXPECT_EQ(UtcText(moment, false), "2026-12-18T09:15:30Z");
    EXPECT_EQ(ParseUtcText("2026-12-18T09:15:30.250Z"), moment);
    EXPECT_EQ(ParseUtcText("2026-12-18T09:15:30Z"), moment - milliseconds(250));
    // A leap day, the first moment of the epoch and the last second of a year.
    for (const char* text :
         {"2024-02-29T00:00:00Z", "1970-01-01T00:00:00.000Z", "2025-12-31T23:59:59.999Z"}) {
        const auto parsed = ParseUtcText(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(UtcText(*parsed, std::string_view(text).size() > 20), text);
    }
}

TEST(TimeText, AnyOtherUtcTextIsRefused) {
    for (const char* text :
         {"", "2026-12-18", "2026-12-18T09:15:30", "2026-12-18 09:15:30Z", "2026-02-30T00:00:00Z",
          "2026-13-01T00:00:00Z", "2026-12-18T24:00:00Z", "2026-12-18T09:60:00Z",
          "2026-12-18T09:15:60Z", "1969-12-31T23:59:59Z", "2026-12-18T09:15:30.25Z",
          "2026-12-18T09:15:30,250Z", "+026-12-18T09:15:30Z", "2026-12-18T09:15:30+01:00",
          "2262-01-01T00:00:00Z", "3880-12-18T09:15:30.250Z"}) {
        EXPECT_FALSE(ParseUtcText(text)) << text;
    }
}

// The local text keeps its layout for every moment, also one that the system's calendar cannot
// place (Windows' refuses moments before 1970): callers cut the clock time out of it.
TEST(TimeText, LocalTextKeepsItsLayoutForAnyMoment) {
    const auto layoutOf = [](std::string text) {
        for (char& c : text)
            if (c >= '0' && c <= '9') c = 'n';
        return text;
    };
    for (const auto seconds : {1'797'585'330LL, 0LL, -9LL, -86'400LL * 400}) {
        const system_clock::time_point moment{std::chrono::seconds(seconds)};
        EXPECT_EQ(layoutOf(LocalTimeText(moment, true)), "nnnn-nn-nn nn:nn:nn") << seconds;
        EXPECT_EQ(layoutOf(LocalTimeText(moment)), "nnnn-nn-nn nn:nn") << seconds;
    }
}

}  // namespace
}  // namespace tessel::platform
