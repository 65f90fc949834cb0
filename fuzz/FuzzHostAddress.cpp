// The device address typed by the engineer or remembered in Tessel.xml.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/HostAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // An address read back from its own text is the same address, and a checked host is one
    // that the check takes again unchanged.
    if (const auto address = tessel::platform::ParseIpv4(text)) {
        const auto again = tessel::platform::ParseIpv4(address->Text());
        if (!again || again->Octets != address->Octets) __builtin_trap();
    }
    if (const auto host = tessel::platform::CheckedHost(text)) {
        if (host->empty() || tessel::platform::CheckedHost(*host) != host) __builtin_trap();
    }
    return 0;
}
