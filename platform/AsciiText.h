// Small text rules shared by the readers of names, numbers and answers: blanks at the ends,
// the upper case of the letters a to z, a value quoted in a message, the extension of a chosen
// file name.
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

// A value quoted in a message, in double quotes: a long one is cut after 32 characters (UTF-8
// sequences kept whole) and marked "...", so that the message stays short enough for an error
// box to show what it is about.
std::string QuotedInMessage(std::string_view text);

// A chosen file name with its extension: unchanged when it already ends in `extension` (".gsd")
// in any mix of letter case, otherwise with the extension appended.
std::string WithExtension(std::string_view name, std::string_view extension);

}  // namespace tessel::platform
