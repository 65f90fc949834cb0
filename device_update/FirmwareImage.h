// The firmware images in MASTER, and which one an update of a configuration loads.
#pragma once
#include <cstdint>
#include <filesystem>

namespace tessel {

inline constexpr const char* kSerialFirmwareImage = "sim4810.sim";     // the serial updater's
inline constexpr const char* kEthernetFirmwareImage = "sim4810K.sim";  // the Ethernet updater's

// The image that Update Device loads for a configuration of this generation: a generation-1
// device is updated over Ethernet, every other one through its serial boot loader.
inline std::filesystem::path FirmwareImageFor(const std::filesystem::path& masterDir,
                                              std::int32_t generation) {
    return masterDir / (generation == 1 ? kEthernetFirmwareImage : kSerialFirmwareImage);
}

}  // namespace tessel
