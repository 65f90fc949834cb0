// tessel-cli provision: one device per manifest line, each with a configuration of its own,
// updated and verified in parallel, one line per port.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/tessel-cli/CliSupport.h"
#include "tools/tessel-cli/ResultDocument.h"
#include "tools/tessel-cli/UpdateCommand.h"

namespace tessel::cli {

// Exit status of tessel-cli provision.
enum ProvisionExit : int {
    kProvisioned = kExitOk,  // every device holds its configuration and firmware, verified
    // nothing was sent to any device: the manifest, a template or a value of a line was refused,
    // or a folder could not be made (the reason names the line)
    kProvisionRefused = kExitFailed,
    kProvisionUsage = kExitUsage,  // the command line is wrong
    kProvisionLinesFailed = 8,     // at least one device was not verified (provision.csv says why)
};

struct ProvisionRequest {
    std::filesystem::path manifest;
    std::filesystem::path out;
    std::optional<std::filesystem::path> firmware;
    bool force = false;  // update also the devices that already verify
};

// Reads the arguments after "provision". Throws UsageError.
ProvisionRequest ParseProvisionArguments(const std::vector<std::string>& args);

// How one line ended.
enum class LineResult {
    Verified,  // updated, both images read back equal
    Skipped,   // the device already held both images (a run before this one), so it was left
    Failed,    // not verified; the update's exit status and reason say why
};

struct LineOutcome {
    std::string name, port;
    LineResult result = LineResult::Failed;
    std::optional<int> updateExit;  // none when the device was not updated
    std::string reason;
    std::string imageSha256, firmwareSha256;
    double seconds = 0;  // from the line's start to its end
};

// The whole text of provision.csv: a header and a line for each outcome, in manifest order.
std::string ProvisionCsv(const std::vector<LineOutcome>& outcomes);

// Runs tessel-cli provision with the arguments after "provision" (its output options taken out);
// the exit status. programDir holds MASTER with the firmware images; `compile` writes bin/bank.bin
// of a folder; each device's line goes into the audit log (dataDir holds the default one). Throws
// UsageError for a wrong command line.
int RunProvision(const std::vector<std::string>& args, const std::filesystem::path& programDir,
                 const CompileBank& compile, const OutputOptions& output,
                 const std::filesystem::path& dataDir);

extern const char* const kProvisionHelp;

}  // namespace tessel::cli
