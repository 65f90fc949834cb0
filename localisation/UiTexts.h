// The table of texts the configurator shows, and loading a language over it.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "localisation/TextNames.h"

namespace tessel {

// The texts the configurator was first given: 0 to 367. Later features add theirs after them.
inline constexpr int kGivenTextCount = 368;
// Room of the text table; a language-file line whose index is not below it is ignored. Numbers
// between the given texts and this that no feature uses yet hold an empty text.
inline constexpr int kUiTextCount = 800;

// Every caption, hint and message of the configurator, addressed by a fixed index.
struct UiTextTable {
    std::vector<std::string> items;  // UTF-8; exactly UiTextCount entries after FillDefaultTexts
    int UiTextCount = 0;
    // The language the table holds: the name LoadLanguage settled on ("English" for the
    // built-in texts).
    std::string language = "English";

    // Entry i; an index outside the table gives an empty text.
    const std::string& operator[](int i) const;
    const std::string& operator[](Text text) const { return (*this)[TextNumber(text)]; }
};

// Clears the table and fills it with the built-in English texts in index order.
void FillDefaultTexts(UiTextTable& texts);

// The built-in English texts, filled once on first use: for tools and checks that show no
// language of the user's.
const UiTextTable& BuiltInTexts();

// Applies the lines of one language file to the table. A file that cannot be read changes nothing.
void LoadLanguageFile(UiTextTable& texts, const std::filesystem::path& file);

// Defaults first, then languageDir/<languageName>.lng when it exists; otherwise languageName
// becomes "English" and languageDir/English.lng is applied when it exists.
void LoadLanguage(UiTextTable& texts, const std::filesystem::path& languageDir,
                  std::string& languageName);

// The same over several language folders: each file is taken from the first folder that holds
// it, so a user's own file stands in for the shipped one of the same name.
void LoadLanguage(UiTextTable& texts, const std::vector<std::filesystem::path>& languageDirs,
                  std::string& languageName);

// The first of the folders that holds a file `fileName`; nothing when none does or when the name
// could reach outside the folders.
std::optional<std::filesystem::path> FindLanguageFile(
    const std::vector<std::filesystem::path>& languageDirs, const std::string& fileName);

}  // namespace tessel
