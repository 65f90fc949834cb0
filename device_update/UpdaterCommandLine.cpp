// The command line that the configurator hands to the updaters, and the IP address check.
#include "device_update/UpdaterCommandLine.h"

#include <algorithm>

#include "device_update/FirmwareImage.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace tessel {
namespace {

std::string Quoted(const std::filesystem::path& path) {
    std::string text = platform::PathToUtf8(std::filesystem::path(path).make_preferred());
    if (text.find('"') != std::string::npos)
        throw CommandLineError("The path " + text +
                               " contains a double quote and cannot be passed to the updater.");
    return '"' + text + '"';
}

// Characters 1 to 32 and the double quote split or join arguments outside quotes.
bool IsPlainArgument(const std::string& text) {
    return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) {
        return c == '"' ||
               (static_cast<unsigned char>(c) >= 1 && static_cast<unsigned char>(c) <= 32);
    });
}

std::string PortArgument(const std::string& portLocation) {
    if (!IsPlainArgument(portLocation))
        throw CommandLineError("The serial port \"" + portLocation +
                               "\" cannot be passed to the updater.");
    return portLocation;
}

}  // namespace

std::string BuildUpdaterCommandLine(const std::string& portLocation, const UpdateOptions& options,
                                    const std::filesystem::path& masterDir,
                                    const std::filesystem::path& activeConfDir) {
    std::string line = PortArgument(portLocation) + ' ';
    line += options.firmware ? "FW " : "NO ";
    line += options.readFirmware ? "FR " : "NO ";
    line += options.configuration ? "PW " : "NO ";
    line += options.readConfiguration ? "PR " : "NO ";
    line += Quoted(masterDir / kSerialFirmwareImage) + ' ';
    // Appending an empty element leaves the folder with its trailing separator.
    line += Quoted(activeConfDir / "bin" / "");
    return line;
}

std::string BuildReaderCommandLine(const std::string& portLocation,
                                   const std::filesystem::path& folder) {
    return PortArgument(portLocation) + " RD " + Quoted(folder);
}

}  // namespace tessel
