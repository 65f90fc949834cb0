// The device's host and port as the user types them, checked before anything is sent.
#include "modbus/DeviceAddress.h"

#include <algorithm>
#include <cctype>

#include "platform/IntConv.h"

namespace tessel::modbus {
namespace {

constexpr std::size_t kMaxHostName = 253;
constexpr std::size_t kMaxLabel = 63;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLabelCharacter(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// The empty test must come first, since front() and back() are undefined on an empty view.
bool IsLabel(std::string_view label) {
    return !label.empty() && label.size() <= kMaxLabel && label.front() != '-' &&
           label.back() != '-' && std::all_of(label.begin(), label.end(), IsLabelCharacter);
}

}  // namespace

// Takes one dot-separated part per pass, so a leading, doubled or trailing dot yields an empty
// part and is refused.
std::optional<std::string> NormalizedIpv4(std::string_view text) {
    std::string normalized;
    int octets = 0;
    while (true) {
        const std::size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        // Digits only: the integer conversion alone would let a sign through.
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), IsDigit))
            return std::nullopt;
        // The fallback 256 lies just outside the octet range, so one comparison refuses both a
        // failed conversion and a value such as 300.
        const int value = platform::ParseIntOr(part, 256);
        if (value > 255) return std::nullopt;
        normalized += (octets > 0 ? "." : "") + std::to_string(value);
        ++octets;
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    if (octets != 4) return std::nullopt;
    return normalized;
}

bool IsHostName(std::string_view text) {
    if (text.empty() || text.size() > kMaxHostName) return false;
    if (std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c) || c == '.'; }))
        return false;
    while (true) {
        const std::size_t dot = text.find('.');
        if (!IsLabel(text.substr(0, dot))) return false;
        if (dot == std::string_view::npos) return true;
        text.remove_prefix(dot + 1);
    }
}

std::optional<std::string> CheckedHost(std::string_view text) {
    if (auto address = NormalizedIpv4(text)) return address;
    if (IsHostName(text)) return std::string(text);
    return std::nullopt;
}

std::optional<std::uint16_t> CheckedPort(std::string_view text) {
    // Refuses signs and blanks before the conversion, so "+502" gives no value.
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
    const auto port = platform::ParseInt(text);
    // The range is checked before narrowing to 16 bits, where 65537 would wrap to port 1.
    if (!port || *port < 1 || *port > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(*port);
}

}  // namespace tessel::modbus
