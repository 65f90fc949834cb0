// Decodes a language file's bytes: byte-order marks, UTF-8, Windows-1252.
#pragma once
#include <optional>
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

// A file's text decoded without guessing past a fault.
struct StrictDecoding {
    // UTF-8 text that was UTF-8 in the file already: a view of the bytes, without a copy.
    std::string_view unchanged;
    // Text that was converted (Windows-1252, UTF-16).
    std::optional<std::string> converted;
    bool complete = true;

    // The whole text, or the part before the first byte at fault; it views the decoded bytes when
    // they needed no conversion, so it must not outlive them.
    std::string_view Text() const { return converted ? std::string_view(*converted) : unchanged; }
};

// The text of a file that must not be garbled on the way in (a register map from a
// spreadsheet): decoded as DecodeTextFile does, but a byte that does not fit is refused, never
// replaced or reinterpreted. Under a UTF-8 mark the bytes must be valid UTF-8; under a UTF-16
// mark the units must pair up and fill the file. Without a mark the bytes are UTF-8 when they
// are valid UTF-8, and Windows-1252 when none of them forms a UTF-8 sequence and none is one of
// the five bytes Windows-1252 leaves undefined; anything else (UTF-8 with one Windows-1252 byte
// in it, say) is refused at the first byte that breaks the rule.
StrictDecoding DecodeTextStrictly(std::string_view bytes);

// True when the bytes begin with a UTF-16 byte-order mark (either order).
bool HasUtf16Mark(std::string_view bytes);

}  // namespace tessel
