// Maker.xml: settings that the maker fixes (web host, GSD contact lines, protection byte).
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace tessel::platform {

// Settings that the maker fixes, read from the optional file Maker.xml beside the program.
// Every value has a neutral built-in default; the file is only read, never written.
struct MakerSettings {
    std::string webHost =
        "www.norvane.example";  // host of the home page, download page, version query
    // Contact block of the GSD file's header.
    std::string gsdCompany = "Norvane";
    std::string gsdStreet = "Example Street 1";
    std::string gsdTown = "00000 Example Town";
    std::string gsdRegion = "Example Province - Example Country";
    std::string gsdPhone = "+00 000 0000000";
    std::string gsdFax = "+00 000 0000001";
    std::string gsdEmail = "info@norvane.example";
    // Protection byte that the Ethernet updater accepts.
    std::uint8_t acceptedProtectionEthernet = 0xA5;
};

// Reads appDir/Maker.xml. A missing or unreadable file, a missing element or an unusable value
// gives that value's default. A web host that is not a plain host name (letters, digits, dots,
// hyphens, an optional :port) is ignored, since it becomes part of URLs.
MakerSettings LoadMakerSettings(const std::filesystem::path& appDir);

}  // namespace tessel::platform
