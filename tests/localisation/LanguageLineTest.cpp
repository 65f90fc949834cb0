// The rules by which one language-file line changes one entry, as a table of lines.
#include <gtest/gtest.h>

#include <string>

#include "localisation/LanguageFile.h"
#include "localisation/UiTexts.h"

namespace tessel {
namespace {

constexpr int kSkipped = -1;

struct LineCase {
    const char* line;
    int index;         // entry that the line sets, or kSkipped when the table stays as it was
    const char* text;  // the entry's text afterwards
};

// "¶" below is U+00B6; the table's own text is UTF-8.
const LineCase kLineCases[] = {
    // The usual form, and the surroundings the trim removes.
    {"STR18 = Errore! Progetto non valido", 18, "Errore! Progetto non valido"},
    {" \t STR20 = Hello \t\x01", 20, "Hello"},
    {"STR0 = first", 0, "first"},
    {"STR367 = last", 367, "last"},
    // The prefix is the three capital letters, at the start of the trimmed line.
    {"str12 = lower case", kSkipped, ""},
    {"Str12 = mixed case", kSkipped, ""},
    {"xSTR12 = not at the start", kSkipped, ""},
    {"; STR12 = a note", kSkipped, ""},
    // The character just before "=" never belongs to the index, whatever it is.
    {"STR11=x", 1, "x"},
    {"STR20x= dropped letter", 20, "dropped letter"},
    {"STR20  = two blanks", 20, "two blanks"},
    {"STR 20 = blank after STR", 20, "blank after STR"},
    {"STR7\xC3\xA9= a two-byte character is one character", 7,
     "a two-byte character is one character"},
    {"STR= no index", kSkipped, ""},
    {"STR5= index dropped as the separator", kSkipped, ""},
    {"STR5 no equals sign", kSkipped, ""},
    // The index is the one integer conversion of the program, bounded by the table.
    {"STR+7 = plus sign", 7, "plus sign"},
    {"STR800 = past the end", kSkipped, ""},
    {"STR-1 = negative", kSkipped, ""},
    {"STR2x0 = not a number", kSkipped, ""},
    {"STR0x14 = hexadecimal", kSkipped, ""},
    {"STR1.5 = fraction", kSkipped, ""},
    {"STR99999999999 = overflow", kSkipped, ""},
    // The text: everything after the first "=", trimmed; an empty text changes nothing.
    {"STR12 =", kSkipped, ""},
    {"STR12 =   \t ", kSkipped, ""},
    {"STR18 = a = b", 18, "a = b"},
    {"STR18 == b", 18, "= b"},
    {"STR7 = Citt\xC3\xA0", 7, "Citt\xC3\xA0"},
    // A control character inside the text (an escape sequence would reach the window and the
    // report) leaves the entry as it was; a tab is text like any other.
    {"STR7 = red \x1B[31m text", kSkipped, ""},
    {"STR7 = bell\x07 inside", kSkipped, ""},
    {"STR7 = a\tb", 7, "a\tb"},
    // Remarks after "/#/".
    {"STR5 = Cinque /#/ a note", 5, "Cinque"},
    {"STR5 = a /#/ b /#/ c", 5, "a"},
    {"STR5 = x/# is no remark", 5, "x/# is no remark"},
    {"STR5 = /#/ only a remark keeps the entry", kSkipped, ""},
    // Pilcrows keep blanks at the ends.
    {"STR11 = Aperta : \xC2\xB6", 11, "Aperta : "},
    {"STR44 = \xC2\xB6 - \xC2\xB6", 44, " - "},
    {"STR9 = \xC2\xB6", 9, ""},
    {"STR9 = \xC2\xB6\xC2\xB6", 9, ""},
    {"STR7 = a\xC2\xB6"
     "b\xC2\xB6"
     "c",
     7, "a"},
    {"STR7 = \xC2\xB6  padded  \xC2\xB6 tail", 7, "  padded  "},
    {"STR7 = \xC2\xB6 kept /#/ remark \xC2\xB6", 7, " kept"},
    {"STR7 = \xC2\xB6 /#/ remark", 7, ""},
};

TEST(LanguageLine, EachLineSetsTheExpectedEntryOrNothing) {
    UiTextTable defaults;
    FillDefaultTexts(defaults);
    for (const auto& c : kLineCases) {
        UiTextTable texts = defaults;
        ApplyLanguageText(texts, c.line);
        UiTextTable expected = defaults;
        if (c.index != kSkipped) expected.items[static_cast<std::size_t>(c.index)] = c.text;
        EXPECT_EQ(texts.items, expected.items) << "line: " << c.line;
    }
}

TEST(LanguageLine, LaterLinesWinAndEveryLineEndCounts) {
    UiTextTable texts;
    FillDefaultTexts(texts);
    ApplyLanguageText(texts,
                      "STR3 = first\r\nSTR3 = second\nSTR4 = four\rSTR3 =\r\n"
                      "STR5 = five\r\r\nSTR6 = six");
    EXPECT_EQ(texts[3], "second");  // the empty third line leaves the second one's text
    EXPECT_EQ(texts[4], "four");
    EXPECT_EQ(texts[5], "five");
    EXPECT_EQ(texts[6], "six");  // the last line needs no line end
    EXPECT_EQ(texts[7], "Step 7");
}

TEST(LanguageLine, ATableNotYetFilledTakesNothing) {
    UiTextTable texts;
    ApplyLanguageText(texts, "STR0 = zero");
    EXPECT_TRUE(texts.items.empty());
}

}  // namespace
}  // namespace tessel
