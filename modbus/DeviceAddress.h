// The device's host and port as the user types them, checked before anything is sent.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessel::modbus {

// An IPv4 address in dotted-quad form, with each octet as a plain decimal number: "192.168.2.5"
// for "192.168.002.005" (a resolver would read a leading zero as octal). No value when `text` is
// not four decimal octets 0..255 separated by dots.
std::optional<std::string> NormalizedIpv4(std::string_view text);

// A host name as the Internet's rules allow it: dot-separated labels of letters, digits and
// hyphens, 1 to 63 characters each, none starting or ending with a hyphen, at most 253
// characters in all, and not all digits and dots (that would be a broken address).
bool IsHostName(std::string_view text);

// The host typed by the user, ready for a connection: a normalized IPv4 address, or the host name
// as typed. No value for anything else (blanks, a URL, a port, "1.2.3", "300.1.1.1").
std::optional<std::string> CheckedHost(std::string_view text);

// A TCP port 1..65535 in decimal (0 cannot be connected to); no value otherwise.
std::optional<std::uint16_t> CheckedPort(std::string_view text);

}  // namespace tessel::modbus
