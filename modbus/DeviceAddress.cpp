// The device's port as the user types it, checked before anything is sent.
#include "modbus/DeviceAddress.h"

#include <algorithm>

#include "platform/IntConv.h"

namespace tessel::modbus {

std::optional<std::uint16_t> CheckedPort(std::string_view text) {
    // Digits only: the integer conversion alone would let a sign through.
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const auto port = platform::ParseInt(text);
    if (!port || *port < 1 || *port > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(*port);
}

}  // namespace tessel::modbus
