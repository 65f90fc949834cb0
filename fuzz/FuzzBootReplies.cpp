// Replies of the device's boot loader: acknowledgements and data blocks, as the line delivers them.
#include <cstdint>
#include <string_view>

#include "serial_updater/BootProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The worker never hands over more than it takes from the line.
    const std::string_view reply(reinterpret_cast<const char*>(data), size < 320 ? size : 320);
    (void)updater::AckOk(reply.substr(0, reply.size() < 256 ? reply.size() : 256));
    const auto decoded = updater::DecodeDataReply(reply);
    if (decoded.Length > decoded.Block.size()) __builtin_trap();
    (void)updater::ProtectionWordOf(decoded.Block);
    return 0;
}
