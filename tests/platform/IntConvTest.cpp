/*
 * Runs ParseInt over a table of texts, where nullopt marks a refusal, and checks that ParseIntOr
 * gives its fallback for such a text.
 */
#include "platform/IntConv.h"

#include <gtest/gtest.h>

namespace tessel::platform {
namespace {

struct Case {
    const char* text;
    std::optional<std::int32_t> value;
};

TEST(IntConv, AcceptsOnlySignAndDecimalDigitsInInt32Range) {
    // Both ends of the range are accepted, and one step beyond, such as 2147483648, is refused,
    // not wrapped. Leading zeros stay decimal, so "007" is 7.
    const Case cases[] = {
        {"0", 0},
        {"502", 502},
        {"007", 7},
        {"-1", -1},
        {"+12", 12},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
        {"$10", std::nullopt},
        {"abc", std::nullopt},
        {"--1", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseInt(c.text), c.value) << '"' << c.text << '"';
    }
    // A fallback of -1 looks the same as a parsed "-1".
    EXPECT_EQ(ParseIntOr("x", -1), -1);
}

}  // namespace
}  // namespace tessel::platform
