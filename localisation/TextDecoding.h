// Decodes a language file's bytes: byte-order marks, UTF-8, Windows-1252.
#pragma once
#include <string>
#include <string_view>

namespace tessel {

// True when the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF, no truncated sequence.
bool IsValidUtf8(std::string_view bytes);

// The text of a language file as UTF-8, whatever it was written in. A byte-order mark decides
// first (UTF-8, UTF-16 LE, UTF-16 BE; the mark itself is dropped). Without one, the bytes are
// UTF-8 when they are valid UTF-8 and Windows-1252 otherwise, which is what editors on the
// gateway's home platform save by default. Malformed sequences under a mark become U+FFFD, so the
// result is always valid UTF-8. Runs in one pass over the bytes.
std::string DecodeTextFile(std::string_view bytes);

// True when the bytes begin with a UTF-16 byte-order mark (either order).
bool HasUtf16Mark(std::string_view bytes);

}  // namespace tessel
