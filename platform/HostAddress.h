// The one reading of a typed device address: an IPv4 dotted quad, or a host name.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessel::platform {

struct Ipv4Address {
    std::array<std::uint8_t, 4> Octets{};  // in the order written, the first most significant
    // Dotted quad with each octet in plain decimal: "192.168.2.5".
    std::string Text() const;
};

// Four parts separated by dots, each one to three decimal digits from 0 to 255, with blanks
// (spaces, tabs) around a part ignored. Parts are decimal even with a leading zero ("010" is 10;
// a resolver would read it as octal); signs, hex, empty parts and anything else give no value.
std::optional<Ipv4Address> ParseIpv4(std::string_view text);

// A host name as the Internet's rules allow it: dot-separated labels of letters, digits and
// hyphens, 1 to 63 characters each, none starting or ending with a hyphen, at most 253
// characters in all, and not all digits and dots (that would be a broken address).
bool IsHostName(std::string_view text);

// The host typed by the user, ready for a connection: its IPv4 address as Ipv4Address::Text, or
// the host name, either without the blanks around it. No value for anything else (a URL, a port,
// "1.2.3", "300.1.1.1").
std::optional<std::string> CheckedHost(std::string_view text);

}  // namespace tessel::platform
