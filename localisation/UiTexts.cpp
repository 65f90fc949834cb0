// The table of texts the configurator shows, and loading a language over it.
#include "localisation/UiTexts.h"

#include <optional>
#include <system_error>

#include "localisation/LanguageFile.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace tessel {
namespace {

constexpr const char* kFallbackLanguage = "English";

bool IsFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

const std::string& UiTextTable::operator[](int i) const {
    static const std::string kNone;
    if (i < 0 || static_cast<std::size_t>(i) >= items.size()) return kNone;
    return items[static_cast<std::size_t>(i)];
}

void LoadLanguageFile(UiTextTable& texts, const std::filesystem::path& file) {
    // A file that cannot be read is passed over silently: the table keeps what it holds, which
    // after LoadLanguage's first step is the complete set of English texts.
    if (const auto text = ReadLanguageText(file)) ApplyLanguageText(texts, *text);
}

void LoadLanguage(UiTextTable& texts, const std::filesystem::path& languageDir,
                  std::string& languageName) {
    LoadLanguage(texts, std::vector<std::filesystem::path>{languageDir}, languageName);
}

void LoadLanguage(UiTextTable& texts, const std::vector<std::filesystem::path>& languageDirs,
                  std::string& languageName) {
    FillDefaultTexts(texts);
    // A name that is no plain file name (empty, "..") names no language.
    const auto own = platform::IsPlainPathComponent(languageName)
                         ? FindLanguageFile(languageDirs, languageName + ".lng")
                         : std::nullopt;
    if (own) {
        LoadLanguageFile(texts, *own);
        texts.language = languageName;
        return;
    }
    languageName = kFallbackLanguage;
    texts.language = languageName;
    if (const auto english = FindLanguageFile(languageDirs, languageName + ".lng"))
        LoadLanguageFile(texts, *english);
}

std::optional<std::filesystem::path> FindLanguageFile(
    const std::vector<std::filesystem::path>& languageDirs, const std::string& fileName) {
    if (!platform::IsPlainPathComponent(fileName)) return std::nullopt;
    for (const auto& dir : languageDirs) {
        const auto file = dir / platform::PathFromUtf8(fileName);
        if (IsFile(file)) return file;
    }
    return std::nullopt;
}

}  // namespace tessel
