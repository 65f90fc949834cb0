// Reads a language file (.lng): numbered lines that replace the built-in texts.
#include "localisation/LanguageFile.h"

#include <algorithm>

#include "localisation/TextDecoding.h"
#include "platform/AsciiText.h"
#include "platform/InputFile.h"
#include "platform/IntConv.h"
#include "platform/XmlRules.h"

namespace tessel {
namespace {

constexpr std::string_view kPilcrow = "\xC2\xB6";  // U+00B6 in UTF-8
constexpr std::string_view kCommentMark = "/#/";

// Drops the last character (one code point, up to four UTF-8 bytes).
std::string_view DropLastCharacter(std::string_view s) {
    if (s.empty()) return s;
    std::size_t last = s.size() - 1;
    for (int k = 0; k < 3 && last > 0 && (static_cast<unsigned char>(s[last]) & 0xC0) == 0x80; ++k)
        --last;
    return s.substr(0, last);
}

std::optional<int> ParseIndex(std::string_view line, std::size_t equals, int textCount) {
    // Between "STR" and "=" stands the index and then one separator character, normally a blank.
    // That character is dropped whatever it is, so "STR11=x" names entry 1: files written by
    // hand rely on this rule, and keeping it keeps their meaning.
    const std::string_view indexText =
        platform::TrimBlanks(DropLastCharacter(line.substr(3, equals - 3)));
    const auto index = platform::ParseInt(indexText);
    if (!index || *index < 0 || *index >= textCount) return std::nullopt;
    return *index;
}

}  // namespace

std::optional<LanguageEntry> ParseLanguageLine(std::string_view line, int textCount) {
    line = platform::TrimBlanks(line);
    if (!line.starts_with("STR")) return std::nullopt;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const auto index = ParseIndex(line, equals, textCount);
    if (!index) return std::nullopt;

    std::string_view text = platform::TrimBlanks(line.substr(equals + 1));
    if (text.empty()) return std::nullopt;  // the entry keeps its current text
    if (const std::size_t comment = text.find(kCommentMark); comment != std::string_view::npos) {
        text = platform::TrimBlanks(text.substr(0, comment));
        // A line that held nothing but a comment is taken as a note on the entry, not as a wish
        // to blank it: the entry keeps its current text. A single pilcrow blanks an entry.
        if (text.empty()) return std::nullopt;
    }
    // Pilcrows protect blanks at the ends: "¶ / ¶" gives " / ".
    if (text.starts_with(kPilcrow)) text.remove_prefix(kPilcrow.size());
    if (const std::size_t end = text.find(kPilcrow); end != std::string_view::npos)
        text = text.substr(0, end);
    // A control character would reach the window, the report and its HTML as it stands.
    if (platform::FirstCharXmlCannotHold(text) != std::string_view::npos) return std::nullopt;
    return LanguageEntry{*index, std::string(text)};
}

void ApplyLanguageText(UiTextTable& texts, std::string_view utf8) {
    const int count = std::min(texts.UiTextCount, static_cast<int>(texts.items.size()));
    while (!utf8.empty()) {
        const std::size_t end = std::min(utf8.find_first_of("\r\n"), utf8.size());
        if (auto entry = ParseLanguageLine(utf8.substr(0, end), count))
            texts.items[static_cast<std::size_t>(entry->index)] = std::move(entry->text);
        std::size_t next = end;
        if (next < utf8.size()) next += utf8.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        utf8.remove_prefix(next);
    }
}

namespace {

// Keeps the text up to and including its last line break.
void DropUnfinishedLine(std::string& s) {
    const std::size_t last = s.find_last_of("\r\n");
    s.resize(last == std::string::npos ? 0 : last + 1);
}

}  // namespace

std::optional<std::string> ReadLanguageText(const std::filesystem::path& file) {
    platform::InputFileStart start;
    try {
        start = platform::ReadInputFileStart(file, kMaxLanguageFileBytes);
    } catch (const platform::InputFileError&) {
        return std::nullopt;  // missing, unreadable, a pipe or a folder: the texts stay
    }
    std::string& bytes = start.bytes;
    if (!start.cut) return DecodeTextFile(bytes);
    // Cut before decoding too, where a line break is one byte: a sequence split at the cap would
    // otherwise make a UTF-8 file look like Windows-1252.
    if (!HasUtf16Mark(bytes)) DropUnfinishedLine(bytes);
    std::string text = DecodeTextFile(bytes);
    DropUnfinishedLine(text);
    return text;
}

}  // namespace tessel
