// tessel-cli read and verify: what a device holds, read back over its serial boot loader, as a
// configuration folder, or compared with one.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "serial_updater/UpdateSequence.h"
#include "tools/tessel-cli/CliSupport.h"
#include "tools/tessel-cli/OperationAudit.h"

namespace tessel::cli {

// Exit statuses of read and verify beyond those they share with update (0 to 5).
inline constexpr int kExitNoImage = 6;  // read: what the device holds is no image of ours
inline constexpr int kExitDiffers = 7;  // verify: the device differs from the configuration

struct ReadRequest {
    std::string port;
    std::filesystem::path dir;
    std::optional<std::filesystem::path> firmware;
    std::optional<std::string> firmwareSha256;  // verify: the digest the firmware must have
    bool replace = false;                       // read only
    bool keepMnemonics = false;                 // read only
    bool quiet = false;
};

// Reads the arguments after "read" (verify: false) or "verify" (verify: true): PORT DIR and the
// options, in any order. Throws UsageError.
ReadRequest ParseReadArguments(const std::vector<std::string>& args, bool verify);

// Run tessel-cli read and verify with the arguments after the command's name; the exit status.
// `facts` gets the port, the folder and the images read or compared, for the operation's record.
int RunRead(const std::vector<std::string>& args, OperationFacts& facts);
int RunVerify(const std::vector<std::string>& args, OperationFacts& facts);

// Whether the device on `port` holds `image` in its configuration region, as an update leaves
// it, and, when `firmware` is not empty, `firmware` at the start of its firmware region: read
// back through `front`, nothing written. A device that cannot be read counts as not holding them;
// a first block that differs ends the read there.
bool DeviceHolds(const std::string& port, std::span<const std::uint8_t> image,
                 std::span<const std::uint8_t> firmware, updater::SequenceFront& front);

extern const char* const kReadHelp;

}  // namespace tessel::cli
