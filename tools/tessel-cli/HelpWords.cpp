// The words of tessel-cli's help that name the system's own things.
#include "tools/tessel-cli/HelpWords.h"

#include <utility>

namespace tessel::cli {

// This system's words for each mark (HelpWordsPosix.cpp, HelpWordsWin32.cpp).
extern const std::pair<std::string_view, std::string_view> kSystemWords[5];

std::string WithSystemWords(std::string_view text) {
    std::string result(text);
    for (const auto& [mark, words] : kSystemWords) {
        for (std::size_t at = result.find(mark); at != std::string::npos;
             at = result.find(mark, at + words.size())) {
            result.replace(at, mark.size(), words);
        }
    }
    return result;
}

}  // namespace tessel::cli
