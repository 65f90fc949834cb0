// tessel-cli map export, map import and check: the register map as CSV, and the configuration
// check, from the command line.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tessel::cli {

inline constexpr const char* kMapCommandsUsage =
    "tessel-cli map export DIR [FILE] [--sep ';'] | tessel-cli map import DIR FILE "
    "[--allow-empty] | "
    "tessel-cli check DIR";

// The help of map export and map import, and that of check.
extern const char* const kMapHelp;
extern const char* const kCheckHelp;

// Runs the command when `args` (the program's arguments) are one of the three; no value when
// they are not, or are incomplete, so the caller shows the usage. Throws for a file that cannot
// be read or written (the caller reports it and exits with kExitFailed).
std::optional<int> RunMapCommand(const std::vector<std::string>& args);

}  // namespace tessel::cli
