// Replies of the device's boot loader: acknowledgements and data blocks, as the line delivers them.
// Besides not crashing, the decoding of a data reply must give the verdict and the bytes of a
// reader written the plain way: the upper-case digits before the check, exactly 256 of them, and
// a check (either case) that fits their bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "serial_updater/BootProtocol.h"

namespace {

int HexValue(char c, bool lower_too) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (lower_too && c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

struct Expected {
    bool ok = false;
    updater::kBlockBytes block{};
};

Expected PlainDecoding(std::string_view reply) {
    Expected expected;
    if (reply.size() < 2) return expected;
    std::string digits;
    for (char c : reply.substr(0, reply.size() - 2))
        if (HexValue(c, false) >= 0) digits += c;
    const int high = HexValue(reply[reply.size() - 2], true);
    const int low = HexValue(reply[reply.size() - 1], true);
    if (digits.size() != 2 * updater::kBlockSize || high < 0 || low < 0) return expected;
    std::uint8_t check = 0;
    for (std::size_t i = 0; i < updater::kBlockSize; ++i) {
        expected.block[i] = static_cast<std::uint8_t>(HexValue(digits[2 * i], false) << 4 |
                                                      HexValue(digits[2 * i + 1], false));
        check ^= expected.block[i];
    }
    expected.ok = check == (high << 4 | low);
    return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The worker never hands over more than it takes from the line.
    const std::string_view reply(reinterpret_cast<const char*>(data), size < 320 ? size : 320);
    (void)updater::AckOk(reply.substr(0, reply.size() < 256 ? reply.size() : 256));
    const auto decoded = updater::DecodeDataReply(reply);
    if (decoded.Length > decoded.Block.size()) __builtin_trap();
    const Expected expected = PlainDecoding(reply);
    if (decoded.Ok != expected.ok) __builtin_trap();
    if (decoded.Ok && (decoded.Length != updater::kBlockSize || decoded.Block != expected.block))
        __builtin_trap();
    (void)updater::ProtectionWordOf(decoded.Block);
    return 0;
}
