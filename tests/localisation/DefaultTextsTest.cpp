/*
 * Checks the built-in text table: a fill gives exactly kUiTextCount entries with their blanks
 * intact, and a second fill discards edited and surplus entries. Reads outside the table give an
 * empty string.
 */
#include <gtest/gtest.h>

#include "localisation/UiTexts.h"

namespace tessel {
namespace {

TEST(DefaultTexts, TableHoldsEveryTextWithItsBlanks) {
    UiTextTable texts;
    FillDefaultTexts(texts);
    ASSERT_EQ(texts.items.size(), static_cast<std::size_t>(kUiTextCount));
    EXPECT_EQ(texts.UiTextCount, kUiTextCount);

    // Blanks at either end are part of the expected strings: a fill that trimmed entry 94 to
    // "Select Device" would fail.
    const std::pair<int, const char*> samples[] = {
        {0, "Begin"},
        {9, "None Configuration Opened "},
        {11, "Opened Configuration of the Converter : "},
        {23, " "},
        {24, " "},
        {44, " / "},
        {94, " Select Device "},
        {97, " PROFIBUS Slave "},
        {102, " Modbus TCP Slave "},
        {122, "Error Modbus TCP Slave!! PORT must be between 0 and 65535 and different to 10000"},
        {147, "!! Address PROFIBUS High must be between 0 and "},
        {156, " Ethernet "},
        {185, " Modbus TCP Master "},
        {190, "Don't Disconnect the Socket"},
        {308, "Paste the Copied Fields in the Selected Ror"},
        {367, "Read with Input Register"},
    };
    for (const auto& [index, text] : samples) EXPECT_EQ(texts[index], text) << "entry " << index;
}

TEST(DefaultTexts, RefillingRestoresTheTableAndOutOfRangeReadsAreEmpty) {
    UiTextTable texts;
    // Before the first fill even index 0 is out of range.
    EXPECT_EQ(texts[0], "");
    FillDefaultTexts(texts);
    texts.items[5] = "changed";
    // One entry too many shows that a refill also restores the size, not only the texts.
    texts.items.push_back("extra");
    FillDefaultTexts(texts);
    EXPECT_EQ(texts.items.size(), static_cast<std::size_t>(kUiTextCount));
    EXPECT_EQ(texts[5], "Step 5");
    EXPECT_EQ(texts[-1], "");
    EXPECT_EQ(texts[kUiTextCount], "");
}

}  // namespace
}  // namespace tessel
