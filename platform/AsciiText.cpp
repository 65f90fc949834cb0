// Small text rules shared by the readers of names, numbers and answers: blanks at the ends and
// the upper case of the letters a to z.
#include "platform/AsciiText.h"

namespace tessel::platform {

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

std::string QuotedInMessage(std::string_view text) {
    constexpr std::size_t kQuotedChars = 32;
    std::size_t end = 0;
    for (std::size_t chars = 0; end < text.size() && chars < kQuotedChars; ++chars) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return "\"" + std::string(text.substr(0, end)) + (end < text.size() ? "...\"" : "\"");
}

std::string WithExtension(std::string_view name, std::string_view extension) {
    if (name.size() >= extension.size() &&
        UpperAscii(name.substr(name.size() - extension.size())) == UpperAscii(extension)) {
        return std::string(name);
    }
    return std::string(name) + std::string(extension);
}

}  // namespace tessel::platform
