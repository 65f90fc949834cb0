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

// What went wrong, on standard error: the outcome's reason line, as the updater window shows it
// (in English); for a port that refuses this user also the group to join and how. Nothing when
// nothing failed.
void ReportOutcome(const updater::SequenceOutcome& outcome);
// The reason line alone (for provision.csv); empty when nothing failed.
std::string OutcomeReason(const updater::SequenceOutcome& outcome);

// "PORT: INIT OK; FIRMWARE OK; PROJECT Not Used", in the updater window's words; a line whose
// part (or, for INIT, the device check) was stopped says "stopped".
std::string ResultLine(const UpdateProgress& shown, const updater::SequenceOutcome& outcome);

}  // namespace tessel::cli
