// The device's port as the user types it, checked before anything is sent (the host is checked
// by platform/HostAddress.h).
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace tessel::modbus {

// A TCP port 1..65535 in decimal (0 cannot be connected to); no value otherwise.
std::optional<std::uint16_t> CheckedPort(std::string_view text);

}  // namespace tessel::modbus
