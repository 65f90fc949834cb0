// JSON values written as one line and read back; text that is no JSON refused with its offset.
#include "platform/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tessel::platform {
namespace {

// Members keep the order in which they were added: "b" stays before "a". Push and Add change the
// value they are called on and can be chained, so rows is filled without an assignment.
TEST(Json, WritesOneLineInTheOrderBuilt) {
    JsonValue rows = JsonValue::Array();
    rows.Push(1).Push(-2).Push(2.5).Push(nullptr).Push(true).Push(false);
    JsonValue value = JsonValue::Object();
    value.Add("schema_version", 1).Add("b", "x").Add("a", rows).Add("empty", JsonValue::Object());
    value.Add("none", JsonValue::Array());
    EXPECT_EQ(
        JsonText(value),
        R"({"schema_version":1,"b":"x","a":[1,-2,2.5,null,true,false],"empty":{},"none":[]})");
}

// A double that holds a whole number keeps its ".0", which tells 2.0 from the integer 2, and
// negative zero keeps its sign. JSON has no form for NaN or infinity, so both become null.
TEST(Json, NumbersAtTheirLimits) {
    const std::pair<JsonValue, const char*> cases[] = {
        {JsonValue(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {JsonValue(std::numeric_limits<std::int64_t>::max()), "9223372036854775807"},
        {JsonValue(std::uint32_t{4294967295u}), "4294967295"},
        {JsonValue(0.1), "0.1"},
        {JsonValue(1e300), "1e+300"},
        {JsonValue(-0.0), "-0.0"},
        {JsonValue(2.0), "2.0"},
        {JsonValue(std::nan("")), "null"},
        {JsonValue(std::numeric_limits<double>::infinity()), "null"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(JsonText(value), text);
}

TEST(Json, StringsAreEscapedAndKeptUtf8) {
    const std::pair<std::string, const char*> cases[] = {
        {"plain", R"("plain")"},
        {"a\"b\\c/d", R"("a\"b\\c/d")"},
        {"line\nfeed\ttab\rreturn", R"("line\nfeed\ttab\rreturn")"},
        {std::string("\x01\x1f\x7f", 3), R"("\u0001\u001f\u007f")"},
        {"Anlage-Straße-è-制御 😀", "\"Anlage-Straße-è-制御 😀\""},
        // Bytes that are no UTF-8: a stray continuation, a cut sequence, an overlong slash, a
        // surrogate in UTF-8, a code point past U+10FFFF.
        {"a\x80"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},
        {"\xC3", "\"\xEF\xBF\xBD\""},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const auto& [text, json] : cases) EXPECT_EQ(JsonText(JsonValue(text)), json) << json;
}

TEST(Json, ReadsWhatItWritesAndWhatOthersWrite) {
    JsonValue value = JsonValue::Object();
    value.Add("text", "Straße \"quoted\"\n\x01").Add("n", -12).Add("x", 0.25).Add("big", 1e300);
    value.Add("whole", 2.0).Add("zero", -0.0);
    value.Add("list", JsonValue::Array().Push(JsonValue::Object()).Push(nullptr));
    EXPECT_EQ(ParseJson(JsonText(value)), value);

    const JsonValue other = ParseJson(
        " {\n\t\"a\" : [ 1 , 2.0e0, -0.5E+1 ] ,\r\n "
        "\"s\":\"\\u00e8\\u5236\\ud83d\\ude00\\/\\b\\f\"} ");
    ASSERT_TRUE(other.IsObject());
    const JsonValue& a = *other.Find("a");
    EXPECT_TRUE(a.Items()[0].IsInteger());
    EXPECT_EQ(a.Items()[0].AsInteger(), 1);
    // A fraction or an exponent makes a number a non-integer even if its value is whole, so 2.0e0
    // is not an integer although it equals 2.
    EXPECT_FALSE(a.Items()[1].IsInteger());
    EXPECT_EQ(a.Items()[1].AsNumber(), 2.0);
    EXPECT_EQ(a.Items()[2].AsNumber(), -5.0);
    EXPECT_EQ(other.Find("s")->AsString(), "è制😀/\b\f");
    EXPECT_EQ(other.Find("missing"), nullptr);
    // An integer past 64 bits is still a number.
    EXPECT_EQ(ParseJson("18446744073709551616").AsNumber(), 18446744073709551616.0);
}

// Offsets count bytes from 0 and mostly point at the first byte that cannot continue the text: in
// "01" the 0 is already a complete number, so the 1 at offset 1 is refused. Where a token is wrong
// as a whole, the offset is its start: 1e999 is too large for a double and gives 0, a lone
// surrogate gives the backslash of its escape. In the last case the bracket at offset 64 is the
// 65th and opens one level too many.
TEST(Json, TextThatIsNoJsonIsRefusedWithItsOffset) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"", 0},
        {"  ", 2},
        {"{", 1},
        {"{\"a\" 1}", 5},
        {"{\"a\":1,}", 7},
        {"{a:1}", 1},
        {"[1,]", 3},
        {"[1 2]", 3},
        {"01", 1},
        {"-", 1},
        {"1.", 2},
        {"1e", 2},
        {".5", 0},
        {"+1", 0},
        {"1e999", 0},
        {"nul", 0},
        {"truex", 4},
        {"\"open", 5},
        {"\"tab\there\"", 4},
        {"\"\\x\"", 2},
        {"\"\\u12\"", 3},
        {"\"\\ud800\"", 1},
        {"\"\\udc00\"", 1},
        {"\"\\ud800\\u0041\"", 1},
        {"\"\xC3\"", 1},
        {"{} {}", 3},
        {std::string(65, '[') + std::string(65, ']'), 64},
    };
    // ADD_FAILURE records text that was wrongly read without leaving the loop, so the remaining
    // cases still run.
    for (const auto& [text, offset] : cases) {
        try {
            ParseJson(text);
            ADD_FAILURE() << "read: " << text;
        } catch (const JsonParseError& e) {
            EXPECT_EQ(e.Offset(), offset) << text << ": " << e.what();
        }
    }
    // 64 levels are taken.
    EXPECT_NO_THROW(ParseJson(std::string(64, '[') + std::string(64, ']')));
}

}  // namespace
}  // namespace tessel::platform
