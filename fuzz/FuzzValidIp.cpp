// The device address typed by the engineer or remembered in Tessel.xml.
#include <cstdint>
#include <string>
#include <string_view>

#include "device_update/EthernetUpdateDialog.h"
#include "platform/IntConv.h"

// Runs the address check on the input and, if it accepts, traps unless all four returned parts
// parse as 0 to 255.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string p[4];
    if (tessel::EthernetUpdateDialog::IsValidIpAddress(text, p[0], p[1], p[2], p[3])) {
        for (const auto& part : p) {
            const auto v = tessel::platform::ParseInt(part);
            // The missing value is tested first, as *v may be read only after a successful parse.
            if (!v || *v < 0 || *v > 255) __builtin_trap();
        }
    }
    return 0;
}
