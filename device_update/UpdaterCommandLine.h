// The command line that the configurator hands to the updaters, and the IP address check.
#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>

#include "device_update/UpdateParts.h"

namespace tessel {

// A value that the updater's command-line rule cannot carry (it has no escape for a double quote).
class CommandLineError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Command line of the serial updater, seven arguments:
//   <port> FW|NO FR|NO PW|NO PR|NO "<masterDir>/sim4810.sim" "<activeConfDir>/bin/"
// with native separators; the bin folder keeps its trailing separator, since the updater appends
// "bank.bin" to it. Every option word holds its place: an unticked box gives NO, never a gap.
// Throws CommandLineError when a path holds a double quote or the port location a blank, which
// would shift the arguments the updater sees.
std::string BuildUpdaterCommandLine(const std::string& portLocation, const UpdateOptions& options,
                                    const std::filesystem::path& masterDir,
                                    const std::filesystem::path& activeConfDir);

// Command line of the serial updater's read mode, three arguments: <port> RD "<folder>", the new
// configuration folder to make from what the device holds. Throws CommandLineError as above.
std::string BuildReaderCommandLine(const std::string& portLocation,
                                   const std::filesystem::path& folder);

}  // namespace tessel
