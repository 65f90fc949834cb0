// Small text rules shared by the readers of names, numbers and answers: blanks at the ends and
// the upper case of the letters a to z.
#pragma once
#include <string>
#include <string_view>

namespace tessel::platform {

// A blank or a control character: every byte up to code 32.
constexpr bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// The text without blanks and control characters at either end.
std::string_view TrimBlanks(std::string_view text);

// The text with a to z in upper case; every other byte, UTF-8 included, stays as it is.
std::string UpperAscii(std::string_view text);

}  // namespace tessel::platform
