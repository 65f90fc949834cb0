// tessel-cli check: the configuration check of a folder, as lines or as one JSON document.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "tools/tessel-cli/ResultDocument.h"

namespace tessel::cli {

extern const char* const kCheckHelp;

// Runs "check DIR" with the arguments after "check"; the exit status, none for anything but one
// folder (the caller shows the usage).
std::optional<int> RunCheck(const std::vector<std::string>& args, const OutputOptions& output);

}  // namespace tessel::cli
