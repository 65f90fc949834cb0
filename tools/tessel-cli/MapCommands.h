// tessel-cli map export and map import: the register map as CSV, from the command line.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tessel::cli {

inline constexpr const char* kMapCommandsUsage =
    "tessel-cli map export DIR [FILE] [--sep ';'] | tessel-cli map import DIR FILE "
    "[--allow-empty]";

// The help of map export and map import.
extern const char* const kMapHelp;

// Runs the command when `args` (the program's arguments) are one of the two; no value when
// they are not, or are incomplete, so the caller shows the usage. Throws for a file that cannot
// be read or written (the caller reports it and exits with kExitFailed).
std::optional<int> RunMapCommand(const std::vector<std::string>& args);

}  // namespace tessel::cli
