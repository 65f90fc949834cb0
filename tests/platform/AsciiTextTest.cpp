#include "platform/AsciiText.h"

#include <gtest/gtest.h>

namespace tessel::platform {
namespace {

TEST(AsciiText, TrimTakesBlanksAndControlCharactersFromBothEndsOnly) {
    const struct {
        std::string_view text, trimmed;
    } cases[] = {
        {"", ""},
        {" \t\r\n\x01 ", ""},
        {"  VER. 2.006\r\n", "VER. 2.006"},
        {"a  b", "a  b"},
        {"\x7f"
         "x",
         "\x7f"
         "x"},                                       // DEL is not a blank
        {"\xc2\xa0x\xc2\xa0", "\xc2\xa0x\xc2\xa0"},  // nor is a UTF-8 no-break space
    };
    for (const auto& c : cases) EXPECT_EQ(TrimBlanks(c.text), c.trimmed) << c.text;
}

TEST(AsciiText, UpperCaseChangesOnlyTheLettersAToZ) {
    EXPECT_EQ(UpperAscii("ver. 0.000 az{}`@"), "VER. 0.000 AZ{}`@");
    EXPECT_EQ(UpperAscii("\xc3\xa4rger"), "\xc3\xa4RGER");  // ä stays as it is
    EXPECT_EQ(UpperAscii(""), "");
}

}  // namespace
}  // namespace tessel::platform
