// UTF-8 at the byte level: the length of a well-formed sequence, a code point's bytes, and bytes
// made valid UTF-8. The one rule of the language files' decoding and the JSON writer and reader.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tessel::platform {

// The replacement character, for bytes that are no UTF-8.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The length of the well-formed UTF-8 sequence at `pos`, or 0 when the bytes there are not one:
// no overlong forms, no surrogates, nothing above U+10FFFF, no truncated sequence.
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t pos);

// Appends the code point's UTF-8 bytes.
void AppendUtf8(std::string& out, char32_t codePoint);

// A copy of the bytes with U+FFFD in place of every byte that starts no valid sequence.
std::string RepairUtf8(std::string_view bytes);

}  // namespace tessel::platform
