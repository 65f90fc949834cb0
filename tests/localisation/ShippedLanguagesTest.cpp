// The language files and flags that ship with the configurator.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "localisation/LanguageFile.h"
#include "localisation/UiTexts.h"
#include "support/TempDir.h"

namespace tessel {
namespace {

const std::filesystem::path kShipped = std::filesystem::path(TESSEL_SOURCE_DIR) / "assets/LANGUAGE";
// Only the check of the entries uses this list; the translation and flag tests below name their
// languages themselves.
const char* const kLanguages[] = {"English", "Italiano", "Deutsch"};

TEST(ShippedLanguages, EnglishFileReproducesTheBuiltInTexts) {
    UiTextTable defaults, texts;
    FillDefaultTexts(defaults);
    FillDefaultTexts(texts);
    // The table already holds the defaults, so an entry the file leaves out still compares equal
    // here; the next test finds those.
    LoadLanguageFile(texts, kShipped / "English.lng");
    EXPECT_EQ(texts.items, defaults.items);
}

// Every number that has a built-in text is named once in each file; numbers that no feature uses
// yet are named nowhere.
TEST(ShippedLanguages, EveryFileNamesEachEntryOnceAndNoTextLineIsSkipped) {
    UiTextTable english;
    FillDefaultTexts(english);
    for (const char* language : kLanguages) {
        const auto text = ReadLanguageText(kShipped / (std::string(language) + ".lng"));
        ASSERT_TRUE(text) << language;
        std::multiset<int> named;
        std::string_view rest = *text;
        while (!rest.empty()) {
            // The last line may have no line end; find_first_of then gives npos, which is cut down
            // to the remaining length.
            const std::size_t end = std::min(rest.find_first_of("\r\n"), rest.size());
            const std::string_view line = rest.substr(0, end);
            // Steps over one line-end character, so CR LF yields an extra empty line that the
            // prefix check drops. The clamp matters on the last line, where end + 1 would exceed
            // the size.
            rest.remove_prefix(std::min(end + 1, rest.size()));
            // The line is not trimmed here, so an entry must start in the first column to be
            // counted.
            if (!line.starts_with("STR")) continue;
            const auto entry = ParseLanguageLine(line, kUiTextCount);
            if (!entry) {
                ADD_FAILURE() << language << ": skipped line " << line;
                continue;
            }
            // The multiset keeps repeats: an entry named twice counts 2 and fails against 1,
            // although loading would simply let the later line win.
            named.insert(entry->index);
        }
        for (int i = 0; i < kUiTextCount; ++i)
            EXPECT_EQ(named.count(i), english[i].empty() ? 0u : 1u) << language << ": entry " << i;
    }
}

// The translations keep the blanks at either end that joined messages and framed captions need.
TEST(ShippedLanguages, TranslationsKeepTheBlanksAtTheEnds) {
    UiTextTable english;
    FillDefaultTexts(english);
    // An empty text counts as having no blank, which also keeps front() and back() from being
    // called on an empty string.
    const auto blankAt = [](const std::string& s, bool front) {
        return !s.empty() && (front ? s.front() : s.back()) == ' ';
    };
    for (const char* language : {"Italiano", "Deutsch"}) {
        UiTextTable texts;
        std::string name = language;
        LoadLanguage(texts, kShipped, name);
        // LoadLanguage sets the name to English when it falls back. Without this stop the English
        // texts would be compared with themselves and pass.
        ASSERT_EQ(name, language);
        for (int i = 0; i < kUiTextCount; ++i) {
            EXPECT_EQ(texts[i].empty(), english[i].empty()) << language << ": entry " << i;
            EXPECT_EQ(blankAt(texts[i], true), blankAt(english[i], true)) << language << " " << i;
            EXPECT_EQ(blankAt(texts[i], false), blankAt(english[i], false)) << language << " " << i;
        }
    }
}

// A translation names the same numbered places (%1, %2, ...) as the English text, so no value
// goes missing from a message.
TEST(ShippedLanguages, TranslationsKeepTheNumberedPlaces) {
    UiTextTable english;
    FillDefaultTexts(english);
    // Collects the digits without their order, so "%2 before %1" and "%1 before %2" match, while a
    // place used twice must be used twice in both. Only one digit is read: "%12" counts as place
    // 1.
    const auto places = [](const std::string& s) {
        std::multiset<char> found;
        for (std::size_t i = 0; i + 1 < s.size(); ++i)
            if (s[i] == '%' && s[i + 1] >= '1' && s[i + 1] <= '9') found.insert(s[i + 1]);
        return found;
    };
    for (const char* language : {"Italiano", "Deutsch"}) {
        UiTextTable texts;
        std::string name = language;
        LoadLanguage(texts, kShipped, name);
        for (int i = kGivenTextCount; i < kUiTextCount; ++i)
            EXPECT_EQ(places(texts[i]), places(english[i])) << language << " " << i;
    }
}

TEST(ShippedLanguages, TranslationsAreReadAsUtf8) {
    // The expected texts are UTF-8 bytes. Decoded as Windows-1252, the \xC3\xA8 in entry 31 would
    // become two characters, \xC3\x83\xC2\xA8, and the comparison would fail.
    const std::tuple<const char*, int, const char*> samples[] = {
        {"Italiano", 29, "Annulla"},
        {"Italiano", 31,
         "Errore! Il nome del progetto non \xC3\xA8 valido perch\xC3\xA9 la cartella "
         "esiste gi\xC3\xA0"},
        {"Italiano", 145, "Lettura Modbus: errore alla riga "},
        {"Deutsch", 14,
         "Konfigurator schlie\xC3\x9F"
         "en"},
        {"Deutsch", 44, " / "},
        {"Deutsch", 147, "!! Adresse PROFIBUS High: zul\xC3\xA4ssig sind Werte von 0 bis "},
    };
    for (const auto& [language, index, expected] : samples) {
        UiTextTable texts;
        std::string name = language;
        LoadLanguage(texts, kShipped, name);
        EXPECT_EQ(texts[index], expected) << language << " " << index;
    }
}

// Each flag is a 48 x 48 bitmap with 24 bits per pixel, as the options dialog shows them.
TEST(ShippedLanguages, EachLanguageHasAFlagAndThereIsADefaultFlag) {
    // Builds a little-endian number whatever the byte order of the host: 30 00 00 00 in
    // hexadecimal gives 48. The casts to unsigned char stop bytes from 0x80 up from being
    // sign-extended into the higher bits.
    const auto u32 = [](const std::string& b, std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at]) |
                                          static_cast<unsigned char>(b[at + 1]) << 8 |
                                          static_cast<unsigned char>(b[at + 2]) << 16 |
                                          static_cast<unsigned char>(b[at + 3]) << 24);
    };
    for (const char* flag : {"English", "Italiano", "Deutsch", "DefaultFlag"}) {
        const std::string bytes = testing::ReadFile(kShipped / (std::string(flag) + ".bmp"));
        // The 14-byte file header and the 40-byte info header must be there before the fixed
        // offsets below are read.
        ASSERT_GE(bytes.size(), 54u) << flag;
        EXPECT_EQ(bytes.substr(0, 2), "BM") << flag;
        EXPECT_EQ(u32(bytes, 18), 48u) << flag;  // width
        EXPECT_EQ(u32(bytes, 22), 48u) << flag;  // height, rows bottom-up
        EXPECT_EQ(bytes[28], 24) << flag;        // bits per pixel
        // A row is 48 * 3 = 144 bytes, already a multiple of 4, so the format adds no row padding:
        // 54 + 6912 = 6966 bytes.
        EXPECT_EQ(bytes.size(), 54u + 48u * 48u * 3u) << flag;
    }
}

}  // namespace
}  // namespace tessel
