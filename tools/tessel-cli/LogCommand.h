// tessel-cli log: the audit log of the device operations, as lines or as one JSON document.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tools/tessel-cli/ResultDocument.h"

namespace tessel::cli {

extern const char* const kLogHelp;

// Runs "log [--since TIME] [--port PORT]" with the arguments after "log"; `dataDir` is the
// configurator's data folder, where the log is unless told otherwise. The exit status. Throws
// UsageError.
int RunLog(const std::vector<std::string>& args, const OutputOptions& output,
           const std::filesystem::path& dataDir);

}  // namespace tessel::cli
