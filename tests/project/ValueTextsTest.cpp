#include <gtest/gtest.h>

#include "project/ValueTexts.h"

namespace tessel::project {
namespace {

const std::filesystem::path kShipped = std::filesystem::path(TESSEL_SOURCE_DIR) / "assets/LANGUAGE";

UiTextTable Language(const char* name) {
    UiTextTable texts;
    std::string language = name;
    LoadLanguage(texts, kShipped, language);
    return texts;
}

TEST(ValueTexts, NumbersFollowTheLanguageInUse) {
    EXPECT_EQ(NumberFormatOf(BuiltInTexts()).decimalMark, '.');
    EXPECT_EQ(NumberFormatOf(Language("English")).decimalMark, '.');
    EXPECT_EQ(NumberFormatOf(Language("Deutsch")).decimalMark, ',');
    EXPECT_EQ(NumberFormatOf(Language("Italiano")).decimalMark, ',');
}

TEST(ValueTexts, ARefusedValueSaysWhatTheRowTakes) {
    const UiTextTable& english = BuiltInTexts();
    const ValueDescription scaled{*ParseValueType("u16"), 0.1, 0, "rpm", ""};
    EXPECT_EQ(WriteRefusalText(scaled, 7, "21.55", WriteFault::NotAStep, {'.'}, english),
              "\"21.55\" cannot be written as u16 (rpm): a number from 0.0 to 6553.5 in steps of "
              "0.1.");
    const ValueDescription bit{*ParseValueType("bit:3"), 1, 0, "", ""};
    EXPECT_EQ(WriteRefusalText(bit, 7, "2", WriteFault::NotAValue, {'.'}, english),
              "\"2\" cannot be written as bit:3: 0 or 1.");
    EXPECT_NE(WriteRefusalText(bit, 7, "1", WriteFault::WordUnknown, {'.'}, english)
                  .find("Register 7 has not been read"),
              std::string::npos);
    const UiTextTable german = Language("Deutsch");
    EXPECT_EQ(WriteRefusalText({*ParseValueType("s16"), 0.5, 0, "", ""}, 7, "x",
                               WriteFault::NotAValue, NumberFormatOf(german), german),
              "\"x\" kann nicht als s16 geschrieben werden: eine Zahl von -16384,0 bis 16383,5 in "
              "Schritten von 0,5.");
    EXPECT_EQ(WriteRefusalText(bit, 7, "1", WriteFault::None, {'.'}, english), "");
}

TEST(ValueTexts, DescriptionFaultsNameTheCell) {
    const UiTextTable& english = BuiltInTexts();
    EXPECT_EQ(
        DescriptionFaultText(DescriptionFault::ScaleNotNumber, {"u16", "a", "", "", ""}, english),
        "!! Scale \"a\" is not a number");
    EXPECT_EQ(
        DescriptionFaultText(DescriptionFault::NoSecondRegister, {"F32", "", "", "", ""}, english),
        "!! f32-abcd takes two registers, and register 65535 is the last one");
    EXPECT_EQ(DescriptionFaultText(DescriptionFault::UnknownType, {"x16", "", "", "", ""}, english)
                  .substr(0, 18),
              "!! Type \"x16\" is n");
}

}  // namespace
}  // namespace tessel::project
