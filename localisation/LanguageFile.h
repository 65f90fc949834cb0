// Reads a language file (.lng): numbered lines that replace the built-in texts.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "localisation/UiTexts.h"

namespace tessel {

// Only this much of a language file is read: a real one is a few tens of kilobytes, and the cap
// keeps a huge or foreign file from costing more than a moment and some tens of megabytes. When a
// file is longer, the lines that end within the cap are applied and the cut last line is not.
inline constexpr std::size_t kMaxLanguageFileBytes = 16 * 1024 * 1024;

// What one language-file line sets: UiTexts[index] := text (UTF-8).
struct LanguageEntry {
    int index = 0;
    std::string text;
};

// The entry that one line of a language file sets, or nothing when the line is skipped (also
// when its text holds a control character other than tab).
// `line` is UTF-8; indices must lie in 0 .. textCount - 1.
std::optional<LanguageEntry> ParseLanguageLine(std::string_view line, int textCount);

// Applies every line of a decoded (UTF-8) language file to the table, in file order, so a later
// line for the same index wins. Lines end at CR LF, LF or CR.
void ApplyLanguageText(UiTextTable& texts, std::string_view utf8);

// The file's text as UTF-8 (see DecodeTextFile), at most kMaxLanguageFileBytes of it; nothing
// when the file is missing or cannot be read, or when a pipe, a device or a folder stands there.
std::optional<std::string> ReadLanguageText(const std::filesystem::path& file);

}  // namespace tessel
