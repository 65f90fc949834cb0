// Register values as the user types and reads them.
#include "modbus/RegisterValue.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/IntConv.h"

namespace tessel::modbus {

// Turns typed text into a 16-bit register value, and a value into hexadecimal or byte text. After
// 0x, one to four hexadecimal digits are required, so the conversion can neither throw nor exceed
// 65535; other text goes to ParseInt and a range check.
std::optional<std::uint16_t> ParseRegisterValue(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const std::string_view digits = text.substr(2);
        if (digits.size() > 4 || !std::all_of(digits.begin(), digits.end(),
                                              [](unsigned char c) { return std::isxdigit(c); }))
            return std::nullopt;
        return static_cast<std::uint16_t>(std::stoul(std::string(digits), nullptr, 16));
    }
    const auto value = platform::ParseInt(text);
    if (!value || *value < -32768 || *value > 65535) return std::nullopt;
    // The cast wraps negatives modulo 65536: -1 becomes 65535 and -32768 becomes 32768.
    return static_cast<std::uint16_t>(*value);
}

std::string HexText(std::uint16_t value) {
    // The text needs seven characters with its terminator.
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

std::string BytesText(std::uint16_t value) {
    return std::to_string(value >> 8) + " " + std::to_string(value & 0xFF);
}

}  // namespace tessel::modbus
