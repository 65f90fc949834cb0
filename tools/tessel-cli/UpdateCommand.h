// tessel-cli update: the serial update of a device from a configuration folder, for scripts.
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "project/Configuration.h"
#include "serial_updater/UpdateSequence.h"
#include "tools/tessel-cli/CliSupport.h"
#include "tools/tessel-cli/OperationAudit.h"

namespace tessel::cli {

// Exit status of tessel-cli update; the sequence's outcome gives it (updater::ExitStatus).
enum UpdateExit : int {
    kUpdated = kExitOk,  // every part asked for was written (and verified, unless told not)
    // any other failure, before anything is sent: a Device_Type that names no generation, a
    // missing or empty image, one longer than its region, a bank.bin older than the
    // configuration, a read-back file that can be created nowhere
    kUpdateFailed = kExitFailed,
    kUpdateUsage = kExitUsage,  // the command line is wrong
    kUpdateProtected = 3,       // the device's protection word refuses the update
    kUpdatePartFailed = 4,  // a write or read-back was given up, the read-back differs, or stopped
    kUpdatePortFailed = 5,  // the port cannot be opened
};

struct UpdateRequest {
    std::string port;
    std::filesystem::path dir;
    std::optional<std::filesystem::path> firmware;  // none: the MASTER image for the generation
    std::optional<std::string> firmwareSha256;      // the digest the firmware must have
    bool writeFirmware = true;
    bool writeConfiguration = true;
    bool verify = true;
    bool compile = false;
    bool compileCheck = true;  // refuse a bank.bin that differs from a fresh compilation
    bool check = true;         // refuse a configuration that the check finds errors in
    bool quiet = false;
};

// Reads the arguments after "update": PORT DIR and the options, in any order. Throws UsageError.
UpdateRequest ParseUpdateArguments(const std::vector<std::string>& args);

// What went wrong before anything was sent: exit status 1 with this text.
class UpdateFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Compiles the configuration read from DIR into DIR/bin/bank.bin (tessel-cli bank); throws on
// failure.
using CompileBank =
    std::function<void(const std::filesystem::path& dir, const project::Configuration& config)>;

// The updater's options for the request, after checking its files and the configuration (and
// compiling it, with request.compile): throws UpdateFailure (exit status 1), or what reading the
// folder throws, when nothing may be sent.
updater::UpdateArguments PrepareUpdate(const UpdateRequest& request,
                                       const std::filesystem::path& programDir,
                                       const CompileBank& compile);

// Runs tessel-cli update with the arguments after "update"; the exit status. programDir holds
// MASTER with the firmware images.
// `facts` gets the port, the folder and the images sent, for the operation's record.
int RunUpdate(const std::vector<std::string>& args, const std::filesystem::path& programDir,
              const CompileBank& compile, OperationFacts& facts);

extern const char* const kUpdateHelp;

}  // namespace tessel::cli
