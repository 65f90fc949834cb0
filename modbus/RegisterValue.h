// Register values as the user types and reads them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessel::modbus {

// A value typed for a register: decimal 0..65535, a negative -32768..-1 (sent as its 16-bit two's
// complement), or hexadecimal 0x0..0xFFFF (either letter case). No value for anything else.
std::optional<std::uint16_t> ParseRegisterValue(std::string_view text);

// "0x1234".
std::string HexText(std::uint16_t value);
// The high and the low byte in decimal: "18 52".
std::string BytesText(std::uint16_t value);

}  // namespace tessel::modbus
