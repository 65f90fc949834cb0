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

// languageDir/<name>.lng, or nothing when the name could reach outside the folder.
std::optional<std::filesystem::path> LanguageFilePath(const std::filesystem::path& languageDir,
                                                      const std::string& name) {
    if (!platform::IsPlainPathComponent(name)) return std::nullopt;
    return languageDir / platform::PathFromUtf8(name + ".lng");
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
    FillDefaultTexts(texts);
    if (const auto own = LanguageFilePath(languageDir, languageName); own && IsFile(*own)) {
        LoadLanguageFile(texts, *own);
        return;
    }
    languageName = kFallbackLanguage;
    if (const auto english = LanguageFilePath(languageDir, languageName); IsFile(*english))
        LoadLanguageFile(texts, *english);
}

}  // namespace tessel
