// The one reading of a typed device address: an IPv4 dotted quad, or a host name.
#include "platform/HostAddress.h"

#include <algorithm>

namespace tessel::platform {
namespace {

// Checks typed text first as four decimal octets, then as a host name, and gives back one
// normalised form. Both readings cut the text at its dots and judge each piece alone: Octet for a
// number, IsLabel for a part of a name. Blanks are tolerated around each octet, but only at the
// two ends of a host name.
constexpr std::size_t kMaxHostName = 253;
constexpr std::size_t kMaxLabel = 63;
constexpr std::size_t kMaxOctetDigits = 3;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLabelCharacter(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool IsLabel(std::string_view label) {
    return !label.empty() && label.size() <= kMaxLabel && label.front() != '-' &&
           label.back() != '-' && std::all_of(label.begin(), label.end(), IsLabelCharacter);
}

// Kept free of the other platform texts so that the address check links on its own.
std::string_view WithoutBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<std::uint8_t> Octet(std::string_view part) {
    part = WithoutBlanks(part);
    // At most three digits means at most 999, so the sum below cannot overflow before the range
    // check.
    if (part.empty() || part.size() > kMaxOctetDigits ||
        !std::all_of(part.begin(), part.end(), IsDigit))
        return std::nullopt;
    int value = 0;
    for (char c : part) value = value * 10 + (c - '0');
    if (value > 255) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

}  // namespace

std::string Ipv4Address::Text() const {
    std::string text;
    // `text` is empty only before the first octet, so the dot goes between octets and never in
    // front.
    for (std::uint8_t octet : Octets) text += (text.empty() ? "" : ".") + std::to_string(octet);
    return text;
}

std::optional<Ipv4Address> ParseIpv4(std::string_view text) {
    Ipv4Address address;
    for (std::size_t i = 0; i < address.Octets.size(); ++i) {
        // A dot must be there for the first three parts and absent for the fourth: "1.2.3" fails
        // at the third part, "1.2.3.4.5" at the fourth.
        const bool last = i + 1 == address.Octets.size();
        const std::size_t dot = text.find('.');
        // The last part runs to the end; every other one ends at its dot.
        if (last != (dot == std::string_view::npos)) return std::nullopt;
        const auto octet = Octet(text.substr(0, dot));
        if (!octet) return std::nullopt;
        address.Octets[i] = *octet;
        if (!last) text.remove_prefix(dot + 1);
    }
    return address;
}

bool IsHostName(std::string_view text) {
    if (text.empty() || text.size() > kMaxHostName) return false;
    if (std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c) || c == '.'; }))
        return false;
    while (true) {
        const std::size_t dot = text.find('.');
        // A leading, doubled or trailing dot leaves an empty label, which IsLabel refuses.
        if (!IsLabel(text.substr(0, dot))) return false;
        if (dot == std::string_view::npos) return true;
        text.remove_prefix(dot + 1);
    }
}

std::optional<std::string> CheckedHost(std::string_view text) {
    if (const auto address = ParseIpv4(text)) return address->Text();
    const std::string_view host = WithoutBlanks(text);
    if (IsHostName(host)) return std::string(host);
    return std::nullopt;
}

}  // namespace tessel::platform
