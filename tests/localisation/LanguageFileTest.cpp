// Reading language files: encodings, line ends, unreadable and hostile files.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "localisation/LanguageFile.h"
#include "localisation/TextDecoding.h"
#include "localisation/UiTexts.h"
#include "support/TempDir.h"

namespace tessel {
namespace {

using tessel::testing::TempDir;

// UTF-16 bytes of a text, with its byte-order mark.
std::string Utf16(std::u16string_view text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

struct EncodingCase {
    const char* name;
    std::string bytes;
    const char* entry7;  // UTF-8
    const char* entry8;
};

TEST(LanguageFile, ReadsEveryEncodingAndLineEnd) {
    const EncodingCase cases[] = {
        {"UTF-8 with mark, CR LF",
         "\xEF\xBB\xBFSTR7 = Citt\xC3\xA0 \xC2\xB6\r\nSTR8 = Gr\xC3\xB6\xC3\x9F"
         "e\r\n",
         "Citt\xC3\xA0 ",
         "Gr\xC3\xB6\xC3\x9F"
         "e"},
        {"UTF-8 without mark, LF", "STR7 = Citt\xC3\xA0 \xC2\xB6\nSTR8 = \xE2\x82\xAC\n",
         "Citt\xC3\xA0 ", "\xE2\x82\xAC"},
        {"UTF-16 LE, CR LF, surrogate pair",
         Utf16(u"STR7 = Citt\u00E0 \u00B6\r\nSTR8 = \U0001F600\r\n", false), "Citt\xC3\xA0 ",
         "\xF0\x9F\x98\x80"},
        {"UTF-16 BE, CR only", Utf16(u"STR7 = Citt\u00E0 \u00B6\rSTR8 = Gr\u00F6\u00DFe", true),
         "Citt\xC3\xA0 ",
         "Gr\xC3\xB6\xC3\x9F"
         "e"},
        {"Windows-1252, CR only", "STR7 = Citt\xE0 \xB6\rSTR8 = \x80\x96\r", "Citt\xC3\xA0 ",
         "\xE2\x82\xAC\xE2\x80\x93"},
        // One byte that is not UTF-8 makes the whole file Windows-1252, valid pairs included.
        {"mostly UTF-8 with one stray byte", "STR7 = Citt\xC3\xA0\nSTR8 = \xE0\n",
         "Citt\xC3\x83\xC2\xA0", "\xC3\xA0"},
        // Under a UTF-8 mark a malformed byte becomes U+FFFD; the rest of the line stays.
        {"UTF-8 mark with a malformed byte",
         "\xEF\xBB\xBFSTR7 = a\xFF"
         "b\nSTR8 = c\xED\xA0\x80",
         "a\xEF\xBF\xBD"
         "b",
         "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        // A lone surrogate and a half unit at the end of a UTF-16 file.
        {"UTF-16 LE with lone surrogate and odd tail",
         Utf16(u"STR7 = x\xD800y\nSTR8 = z", false) + "\x41", "x\xEF\xBF\xBDy", "z"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        UiTextTable texts;
        FillDefaultTexts(texts);
        LoadLanguageFile(texts, dir.Write("case.lng", c.bytes));
        EXPECT_EQ(texts[7], c.entry7) << c.name;
        EXPECT_EQ(texts[8], c.entry8) << c.name;
    }
}

TEST(LanguageFile, EmptyMissingOrUnreadableFilesChangeNothing) {
    TempDir dir;
    UiTextTable defaults;
    FillDefaultTexts(defaults);
    std::filesystem::create_directory(dir / "Folder.lng");
    std::vector<std::filesystem::path> files = {
        dir.Write("empty.lng", ""), dir.Write("mark.lng", "\xEF\xBB\xBF"),
        dir.Write("half.lng", "\xFF\xFE\x53"), dir / "missing.lng", dir / "Folder.lng"};
#if !defined(_WIN32)
    // A pipe is never opened: it would wait for a writer.
    ASSERT_EQ(::mkfifo((dir / "pipe.lng").c_str(), 0600), 0);
    files.push_back(dir / "pipe.lng");
#endif
    for (const auto& file : files) {
        UiTextTable texts = defaults;
        LoadLanguageFile(texts, file);
        EXPECT_EQ(texts.items, defaults.items) << file;
        EXPECT_EQ(texts.UiTextCount, kUiTextCount);
    }
}

// Random bytes with one good line in the middle, as a foreign or damaged file would look.
std::string Noise(std::size_t size, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes) b = static_cast<char>(rng() & 0xFF);
    bytes.replace(size / 2, 16, "\nSTR7 = survived\n");
    return bytes;
}

TEST(LanguageFile, BinaryNoiseLeavesAWholeTableOfValidText) {
    TempDir dir;
    // No mark (read as Windows-1252), a UTF-8 mark (malformed bytes replaced), a UTF-16 mark.
    for (const std::string prefix : {"", "\xEF\xBB\xBF", "\xFF\xFE"}) {
        UiTextTable texts;
        FillDefaultTexts(texts);
        LoadLanguageFile(texts, dir.Write("noise.lng", prefix + Noise(1 << 20, 4810)));
        ASSERT_EQ(texts.items.size(), static_cast<std::size_t>(kUiTextCount));
        for (const auto& text : texts.items) EXPECT_TRUE(IsValidUtf8(text));
        if (prefix.size() != 2) {
            EXPECT_EQ(texts[7], "survived");  // the one readable line still counts
        }
    }
}

// A file longer than the read cap: lines that end within the cap apply; the line that the cap cuts
// and everything after it do not; a character split by the cap does not change how the file is
// decoded.
TEST(LanguageFile, OnlyLinesWithinTheReadCapApply) {
    const std::string cutLine = "STR8 = cut\xC3";  // the cap falls inside this "é"
    std::string content = "STR7 = Perch\xC3\xA9\n";
    const std::string filler = "; " + std::string(1000, 'x') + "\n";
    while (content.size() + filler.size() < kMaxLanguageFileBytes - 100) content += filler;
    content.append(kMaxLanguageFileBytes - content.size() - cutLine.size() - 1, 'y');
    content += "\n" + cutLine;
    ASSERT_EQ(content.size(), kMaxLanguageFileBytes);
    content += "\xA9 here\nSTR6 = past the cap\n";

    TempDir dir;
    UiTextTable texts;
    FillDefaultTexts(texts);
    LoadLanguageFile(texts, dir.Write("long.lng", content));
    EXPECT_EQ(texts[7], "Perch\xC3\xA9");
    EXPECT_EQ(texts[8], "Step 8");
    EXPECT_EQ(texts[6], "Step 6");

    // The same in UTF-16.
    std::string wide = "\xFF\xFE";
    const auto addWide = [&wide](std::string_view ascii) {
        for (const char c : ascii) wide += {c, '\0'};
    };
    addWide("STR7 = early\n");
    const std::string_view wideCut = "\nSTR8 = cut";
    while (wide.size() < kMaxLanguageFileBytes - 2 * wideCut.size()) addWide(";");
    addWide(wideCut);
    ASSERT_EQ(wide.size(), kMaxLanguageFileBytes);
    addWide(" here\nSTR6 = past the cap\n");
    FillDefaultTexts(texts);
    LoadLanguageFile(texts, dir.Write("long16.lng", wide));
    EXPECT_EQ(texts[7], "early");
    EXPECT_EQ(texts[8], "Step 8");
    EXPECT_EQ(texts[6], "Step 6");
}

}  // namespace
}  // namespace tessel
