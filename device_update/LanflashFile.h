// Lanflash.xml, the job file that the maker's Ethernet updater reads.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include <pugixml.hpp>

#include "device_update/UpdateParts.h"

namespace tessel {

// What Lanflash.xml, the parameter file of the Ethernet updater, is made from.
struct LanflashParams {
    std::string ipAddress;                // the four address fields joined with ".", as typed
    std::uint8_t acceptedProtection = 0;  // protection byte the Ethernet updater accepts
    UpdateOptions options;
    std::filesystem::path masterDir;      // holds the Ethernet firmware image sim4810K.sim
    std::filesystem::path activeConfDir;  // holds bin/bank.bin
};

// Clears `doc` and builds the tree of Lanflash.xml: the fixed device settings, then one
// Operation for the firmware and one for the configuration, each only when ticked. The device
// goes back to its application only after the last operation.
void BuildLanflashXml(pugi::xml_document& doc, const LanflashParams& params);

// Builds the file and replaces appDir/Lanflash.xml atomically. Throws platform::FileError.
void SaveLanflashXml(const std::filesystem::path& appDir, const LanflashParams& params);

}  // namespace tessel
