// The serial port the user chose last, for the serial dialog to propose again: kept in a small file
// of its own, LastPort.xml beside Tessel.xml (the user's settings folder once installed), which
// no file of the system knows of.
#pragma once
#include <filesystem>
#include <string>

namespace tessel {

// The file's name in the settings folder.
inline constexpr const char* kLastPortFile = "LastPort.xml";

// The port chosen last, as the updater opened it (/dev/serial/by-id/..., \\.\COM3); empty when
// none was kept, or the file cannot be read or holds no port that the updater's command line
// could carry.
std::string ReadLastPort(const std::filesystem::path& settingsFolder);

// Keeps `port` as the one chosen last, replacing the file atomically. Throws platform::FileError
// naming the file and the system's reason.
void WriteLastPort(const std::filesystem::path& settingsFolder, const std::string& port);

}  // namespace tessel
