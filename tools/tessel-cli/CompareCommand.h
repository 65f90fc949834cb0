// tessel-cli compare: what differs between two configurations, each a configuration folder, a
// bank.bin or the image a device holds.
#pragma once
#include <string>
#include <vector>

#include "tools/tessel-cli/ResultDocument.h"

namespace tessel::cli {

extern const char* const kCompareHelp;

// Runs "compare A B" with the arguments after "compare"; the exit status: 0 the same, 7 they
// differ. Throws UsageError, CommandFailure (6: a file that is no configuration image of ours) and
// the errors of reading a folder.
int RunCompare(const std::vector<std::string>& args, const OutputOptions& output);

}  // namespace tessel::cli
