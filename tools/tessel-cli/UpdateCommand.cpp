// tessel-cli update: the serial update of a device from a configuration folder, for scripts.
#include "tools/tessel-cli/UpdateCommand.h"

#include <atomic>
#include <iostream>

#include "app/ConfiguratorFolders.h"
#include "device_update/FirmwareImage.h"
#include "platform/Paths.h"
#include "project/DeviceGeneration.h"
#include "serial_updater/BootProtocol.h"
#include "tools/tessel-cli/BankFreshness.h"
#include "tools/tessel-cli/CheckGate.h"
#include "tools/tessel-cli/DeviceFront.h"

namespace tessel::cli {

const char* const kUpdateHelp =
    "  tessel-cli update PORT DIR [--firmware FILE] [--firmware-sha256 HEX] [--no-firmware]\n"
    "                    [--no-config]\n"
    "                    [--no-verify] [--compile | --no-compile-check] [--no-check]\n"
    "                    [--quiet]\n"
    "      Loads the firmware and the configuration image DIR/bin/bank.bin into the device on\n"
    "      the serial port PORT (such as {port}), as the serial updater window does: the\n"
    "      device's protection word is checked, then each image is written and read back and\n"
    "      compared; after a firmware that failed the configuration is not written. Missing or\n"
    "      empty images, and images longer than their region, are refused before the port is\n"
    "      opened, and so is a DIR/bin/bank.bin that differs from what ParGen.xml and sdo.xml\n"
    "      compile to now (the configuration changed since it was compiled), and a\n"
    "      configuration that tessel-cli check finds errors in, unless --no-check (the\n"
    "      firmware alone, --no-config without --compile, leaves the configuration out of\n"
    "      the check). Each read-back goes into a new file of its own beside its image, or,\n"
    "      where the user may not create one there or the disk has not the room, into a\n"
    "      private folder below {temp}; its room is taken before the port is opened.\n"
    "      {port-name}\n"
    "\n"
    "      --firmware FILE  the firmware image; without it the image in the configurator's\n"
    "                       MASTER folder (beside this program when it runs portable, else in\n"
    "                       the user's data folder) that Update Device uses for the\n"
    "                       configuration's generation (sim4810.sim; sim4810K.sim for\n"
    "                       generation 1)\n"
    "      --firmware-sha256 HEX  refuse, before the port is opened, a firmware image whose\n"
    "                       SHA-256 is not HEX (as sha256sum prints it); the audit log\n"
    "                       records the pinned digest\n"
    "      --no-firmware    leave the firmware as it is\n"
    "      --no-config      leave the configuration as it is\n"
    "      --no-verify      write without reading back\n"
    "      --compile        compile DIR into bin/bank.bin first, as tessel-cli bank does\n"
    "      --no-compile-check  send bin/bank.bin even when it differs from what the\n"
    "                       configuration compiles to now\n"
    "      --no-check       compile and send a configuration that tessel-cli check finds\n"
    "                       errors in (its error lines still go to standard error); the\n"
    "                       image holds the low-order bits of each value\n"
    "      --quiet          print only the result\n"
    "      --json           print one JSON document instead of the result line (the schema\n"
    "                       is in the README)\n"
    "      --audit-log FILE append the operation's line to FILE rather than to the audit\n"
    "                       log (see log)\n"
    "      --               the options end: PORT and DIR follow, also one beginning with -\n"
    "\n"
    "      On a terminal each transfer shows a progress bar on standard error (bytes, rate,\n"
    "      time left); otherwise each status change is one line there, as the updater window\n"
    "      logs it (\"FIRMWARE: Write in Progress...\"). The result is one line on standard\n"
    "      output, in the window's words: \"PORT: INIT OK; FIRMWARE OK; PROJECT OK\".\n"
    "      {stop}, or standard error that can no longer be written (its\n"
    "      reader went away), stops the transfer after the block on the line, removes the\n"
    "      read-back files and names the part as stopped. TESSEL_UPDATER_BUDGETS in the\n"
    "      environment sets other reply and block time limits and another wait for the boot\n"
    "      loader's start (\"ack=MS,data=MS,block=MS,start=MS\").\n"
    "\n"
    "      Exit status of update:\n"
    "        0  every part asked for was written and verified (written, with --no-verify)\n"
    "        1  any other failure, before anything is sent: a Device_Type that names no\n"
    "           generation (only 0 and 1 do), a configuration with errors (without\n"
    "           --no-check), a missing or empty image, an image longer than its region, a\n"
    "           bank.bin older than the configuration, a read-back file that can be\n"
    "           created nowhere\n"
    "        2  the command line is wrong\n"
    "        3  the device's protection word refuses the update (or it did not answer)\n"
    "        4  a part failed: its write or read-back was given up, its read-back file\n"
    "           could not be written, the read-back differs, or the update was stopped (a\n"
    "           signal, or standard error went away)\n"
    "        5  the port cannot be opened: missing, refused, held by another program, or\n"
    "           {no-line}\n";

namespace {

namespace fs = std::filesystem;
using platform::PathToUtf8;
using updater::PartResult;

std::string Quoted(const fs::path& path) {
    return "\"" + platform::ShownPath(path) + "\"";
}

// The image of a part must be a readable file that fits its region.
void CheckImage(const fs::path& image, const char* what, updater::Region region) {
    if (const std::string problem = platform::NotAFile(image); !problem.empty()) {
        throw UpdateFailure("The " + std::string(what) + " " + Quoted(image) + " " + problem + ".");
    }
    std::error_code ec;
    const auto size = fs::file_size(image, ec);
    if (ec) throw UpdateFailure("Cannot read " + Quoted(image) + ": " + ec.message());
    if (size == 0)
        throw UpdateFailure("The " + std::string(what) + " " + Quoted(image) + " is empty.");
    if (size > region.Size()) {
        throw UpdateFailure("The " + std::string(what) + " " + Quoted(image) + " has " +
                            std::to_string(size) + " bytes; its region holds " +
                            std::to_string(region.Size()) + ".");
    }
}

// A bank.bin compiled before the configuration last changed would put an old map into the device
// under a clean result.
void RequireCurrentBank(const fs::path& dir, const project::Configuration& config) {
    std::optional<bool> current;
    try {
        current = BankMatchesConfiguration(dir, config);
    } catch (const std::exception& e) {
        throw UpdateFailure(std::string(e.what()) +
                            "\nbank.bin cannot be compared with a configuration that does not "
                            "compile; --no-compile-check sends it as it is.");
    }
    if (current == false) {
        throw UpdateFailure(
            "bank.bin is older than the configuration; use --compile\n(or --no-compile-check "
            "to send it as it is)");
    }
}

// The configurator's MASTER folder: beside the program when it runs portable, else in the user's
// data folder, where the installed configurator keeps it.
fs::path MasterFolder(const fs::path& programDir) {
    const AppFolders folders = ConfiguratorFolders(programDir);
    return (folders.mode == FolderMode::Portable ? folders.programDir : folders.dataDir) / "MASTER";
}

const char* PartName(updater::StatusLine line) {
    return line == updater::StatusLine::Firmware ? "firmware" : "configuration";
}

// Why a part failed, for standard error; empty when it did not. `reason` is the sequence's own
// account of a failure for its files.
std::string PartFailure(updater::StatusLine line, PartResult part, const std::string& reason) {
    const std::string name = PartName(line);
    switch (part) {
        case PartResult::ReadBackFileFailed:
            return reason;
        case PartResult::FileMissing:
            return "The " + name + " image was not found.";
        case PartResult::TooLong:
            return "The " + name + " image is longer than its region.";
        case PartResult::NotStarted:
            return "The " + name + " image cannot be read.";
        case PartResult::WriteFailed:
            return "The " + name + " write was given up: the device stopped answering or the " +
                   "line failed.";
        case PartResult::ReadBackFailed:
            return "The " + name + " read-back was given up: the device stopped answering or " +
                   "the line failed.";
        case PartResult::Differs:
            return "The " + name + " read back differs from the image.";
        case PartResult::Stopped:
            return "Stopped before the " + name + " was written whole; the device may hold part " +
                   "of it.";
        case PartResult::CheckStopped:
            return "Stopped during the " + name + " check: the " + name +
                   " was written whole; only its read-back was stopped, so it is not verified.";
        default:
            return {};
    }
}

int PartExit(PartResult part) {
    switch (part) {
        case PartResult::FileMissing:
        case PartResult::Empty:
        case PartResult::TooLong:
        case PartResult::NotStarted:
        case PartResult::ReadBackNotStarted:
            return kUpdateFailed;
        case PartResult::WriteFailed:
        case PartResult::ReadBackFailed:
        case PartResult::ReadBackFileFailed:
        case PartResult::Differs:
        case PartResult::Stopped:
        case PartResult::CheckStopped:
            return kUpdatePartFailed;
        default:
            return kUpdated;
    }
}

}  // namespace

updater::UpdateArguments PrepareUpdate(const UpdateRequest& request, const fs::path& programDir,
                                       const CompileBank& compile) {
    RequireConfigurationFolder(request.dir);
    // Read once for its check, the image, its comparison with bank.bin and the choice of firmware.
    const bool compareBank = request.writeConfiguration && !request.compile && request.compileCheck;
    const project::Configuration config = project::ReadConfiguration(
        request.dir, request.compile || request.writeConfiguration
                         ? project::ConfigurationFiles::Both
                         : project::ConfigurationFiles::CommunicationOnly);
    // The generation chooses the firmware and the image's layout: one that the configuration does
    // not name sends nothing.
    const std::optional<int> generation = project::DeviceGeneration(config);
    if (!generation) throw UpdateFailure(project::DeviceGenerationProblem(config));
    const fs::path firmware =
        request.firmware.value_or(FirmwareImageFor(MasterFolder(programDir), *generation));
    if (request.writeFirmware) {
        CheckImage(firmware, "firmware image", updater::kFirmwareRegion);
        RequirePinnedFirmware(firmware, request.firmwareSha256);
    }
    // What the check calls an error is neither compiled nor sent; the firmware alone leaves the
    // configuration as the device holds it.
    if (request.compile || request.writeConfiguration) {
        const CheckedStep step = !request.compile             ? CheckedStep::Sending
                                 : request.writeConfiguration ? CheckedStep::CompilingToSend
                                                              : CheckedStep::Compiling;
        const std::string refusal = CheckRefusal(config, step, !request.check, std::cerr);
        if (!refusal.empty()) throw UpdateFailure(refusal);
    }
    if (request.compile) compile(request.dir, config);
    updater::UpdateArguments options;
    options.hasArguments = true;
    options.portDevice = request.port;
    options.doFirmware = request.writeFirmware;
    options.verifyFirmware = request.writeFirmware && request.verify;
    options.doProject = request.writeConfiguration;
    options.verifyProject = request.writeConfiguration && request.verify;
    options.firmwareFile = PathToUtf8(firmware);
    // The sequence appends "bank.bin" to the folder, which keeps its trailing separator.
    options.projectFolder = PathToUtf8(request.dir / "bin" / "");
    if (options.doProject) {
        CheckImage(request.dir / "bin" / "bank.bin", "configuration image",
                   updater::kConfigurationRegion);
        if (compareBank) RequireCurrentBank(request.dir, config);
    }
    return options;
}

std::string UpdateReason(const updater::SequenceResult& result, const std::string& port) {
    std::string reason =
        result.Device == updater::DeviceResult::NotTried ? result.Reason + "\n" : "";
    reason += DeviceFailureText(result.Device, port, result.PortError, "update");
    for (auto [line, part] : {std::pair{updater::StatusLine::Firmware, result.Firmware},
                              std::pair{updater::StatusLine::Project, result.Project}}) {
        if (auto text = PartFailure(line, part, result.Reason); !text.empty())
            reason += text + "\n";
    }
    return reason;
}

UpdateRequest ParseUpdateArguments(const std::vector<std::string>& args) {
    UpdateRequest request;
    bool noFirmware = false, noConfig = false, noVerify = false, noCompileCheck = false,
         noCheck = false;
    DeviceArguments parsed = ParseDeviceArguments(args, "update",
                                                  {{"--no-firmware", &noFirmware},
                                                   {"--no-config", &noConfig},
                                                   {"--no-verify", &noVerify},
                                                   {"--compile", &request.compile},
                                                   {"--no-compile-check", &noCompileCheck},
                                                   {"--no-check", &noCheck},
                                                   {"--quiet", &request.quiet}});
    request.writeFirmware = !noFirmware;
    request.writeConfiguration = !noConfig;
    request.verify = !noVerify;
    request.compileCheck = !noCompileCheck;
    request.check = !noCheck;
    request.firmware = std::move(parsed.firmware);
    request.firmwareSha256 = std::move(parsed.firmwareSha256);
    if (request.firmwareSha256 && !request.writeFirmware) {
        throw UsageError("--firmware-sha256 and --no-firmware contradict each other");
    }
    if (!request.writeFirmware && !request.writeConfiguration) {
        throw UsageError("--no-firmware and --no-config leave nothing to update");
    }
    if (request.compile && noCompileCheck) {
        throw UsageError("--compile and --no-compile-check contradict each other");
    }
    if (request.firmware && !request.writeFirmware) {
        throw UsageError("--firmware and --no-firmware contradict each other");
    }
    request.port = std::move(parsed.port);
    request.dir = std::move(parsed.dir);
    return request;
}

int UpdateExitStatus(const updater::SequenceResult& result) {
    if (const int device = DeviceExitStatus(result.Device); device != kUpdated) return device;
    // A firmware that failed leaves the configuration unreached, so the first failure decides.
    if (int firmware = PartExit(result.Firmware); firmware != kUpdated) return firmware;
    return PartExit(result.Project);
}

int RunUpdate(const std::vector<std::string>& args, const fs::path& programDir,
              const CompileBank& compile, OperationFacts& facts) {
    UpdateRequest request;
    try {
        request = ParseUpdateArguments(args);
    } catch (const UsageError& e) {
        std::cerr << "tessel-cli update: " << e.what() << " (see tessel-cli --help)\n";
        return kUpdateUsage;
    }
    facts.port = request.port;
    facts.folder = request.dir;
    facts.verifies = request.verify;
    facts.pinnedFirmwareSha256 = request.firmwareSha256;
    updater::UpdateArguments options;
    try {
        options = PrepareUpdate(request, programDir, compile);
    } catch (const UpdateFailure& e) {
        std::cerr << e.what() << "\n";
        return kUpdateFailed;
    }
    if (options.doFirmware) facts.firmware = platform::PathFromUtf8(options.firmwareFile);
    if (options.doProject) {
        facts.image = DigestOf(
            ReadFileUpTo(request.dir / "bin" / "bank.bin", updater::kConfigurationRegion.Size()));
    }
    CatchStopSignals();
    UpdateProgress progress = ProgressForThisRun(request.quiet);
    const updater::SequenceResult result = updater::RunUpdateSequence(options, progress);
    std::cerr << UpdateReason(result, request.port);
    std::cout << ResultLine(request.port, progress, result.Device == updater::DeviceResult::Stopped,
                            result.Firmware, result.Project)
              << std::endl;
    return UpdateExitStatus(result);
}

}  // namespace tessel::cli
