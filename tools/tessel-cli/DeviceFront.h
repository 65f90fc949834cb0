// What tessel-cli's device commands (update, read, verify) share: the stop signals, the progress
// on standard error, the device check's outcome in words and the result line.
#pragma once
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "serial_updater/UpdateSequence.h"
#include "tools/tessel-cli/UpdateProgress.h"

namespace tessel::cli {

// The arguments every device command takes: PORT DIR and --firmware FILE.
struct DeviceArguments {
    std::string port;
    std::filesystem::path dir;
    std::optional<std::filesystem::path> firmware;
    // --firmware-sha256 HEX (update and verify): the digest the firmware must have, lower case.
    std::optional<std::string> firmwareSha256;
};

// Throws CommandFailure (exit status 1) when `pinned` is set and `file` has another SHA-256,
// before the port is opened.
void RequirePinnedFirmware(const std::filesystem::path& file,
                           const std::optional<std::string>& pinned);

// Reads PORT DIR, --firmware FILE and the command's own flags (each sets its bool), in any order;
// after "--" every argument is PORT or DIR, also one that begins with "-". Throws UsageError
// naming the command.
DeviceArguments ParseDeviceArguments(const std::vector<std::string>& args,
                                     const std::string& command,
                                     const std::vector<std::pair<std::string, bool*>>& flags);

// From now on SIGINT, SIGTERM and SIGHUP (Ctrl-C and the console's closing on Windows) only set
// the flag this gives, which the sequence's waits look at, and a write into a closed pipe fails
// instead of ending the program.
const std::atomic<bool>& CatchStopSignals();

// The front end of a sequence for this run: bars on a terminal, status lines in a log, nothing
// when quiet. Its waits end once a stop signal came.
UpdateProgress ProgressForThisRun(bool quiet);

// Why the device check stopped the command, on standard error (the text: a line each, ending in
// a line end); nothing when the device is ready. `action` names what the device refused
// ("update", "read").
std::string DeviceFailureText(updater::DeviceResult device, const std::string& port,
                              const std::string& portError, const std::string& action);
void ReportDeviceFailure(updater::DeviceResult device, const std::string& port,
                         const std::string& portError, const std::string& action);

// Its exit status: 3 protected (or silent), 5 the port did not open, 4 stopped by a signal; 0 when
// the device is ready.
int DeviceExitStatus(updater::DeviceResult device);

// "PORT: INIT OK; FIRMWARE OK; PROJECT Not Used", in the updater window's words; a line whose
// part (or, for INIT, the device check) a signal stopped says "stopped".
std::string ResultLine(const std::string& port, const UpdateProgress& shown, bool deviceStopped,
                       updater::PartResult firmware, updater::PartResult project);

}  // namespace tessel::cli
