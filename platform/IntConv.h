// The one text-to-integer conversion: optional sign and decimal digits, 32-bit range.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace tessel::platform {

// The one text-to-integer conversion of the configurator: an optional sign followed by one or
// more decimal digits, within the signed 32-bit range. Anything else (blanks, hex, "1.5", "")
// gives no value.
std::optional<std::int32_t> ParseInt(std::string_view text);

// ParseInt, or the given fallback when the text is rejected.
inline std::int32_t ParseIntOr(std::string_view text, std::int32_t fallback) {
    return ParseInt(text).value_or(fallback);
}

}  // namespace tessel::platform
