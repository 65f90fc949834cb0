// tessel-cli update: the serial update of a device from a configuration folder, for scripts.
#include "tools/tessel-cli/UpdateCommand.h"

#include <atomic>
#include <iostream>

#include "app/ConfiguratorFolders.h"
#include "device_update/FirmwareImage.h"
#include "platform/Paths.h"
#include "project/DeviceGeneration.h"
#include "serial_updater/BootProtocol.h"
#include "serial_updater/OutcomeText.h"
#include "tools/tessel-cli/BankFreshness.h"
#include "tools/tessel-cli/CheckGate.h"
#include "tools/tessel-cli/DeviceFront.h"

namespace tessel::cli {

// main.cpp passes this text through WithSystemWords before printing it, so the words in braces,
// such as {port} and {stop}, must keep their spelling.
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

// What keeps the image of a part from being sent: missing, unreadable, empty or longer than its
// region, as the updater's own sequence would find it; nothing for an image that may go.
std::optional<updater::PartOutcome> ImageProblem(const fs::path& image, updater::PartName part,
                                                 updater::Region region) {
    using updater::OutcomeKind;
    // Starts as a missing file; the branches below change the kind once the file turns out to
    // exist but to be unfit.
    updater::PartOutcome problem{part, OutcomeKind::FileMissing, updater::Step::Write};
    problem.path = PathToUtf8(image);
    std::error_code ec;
    if (const std::string notAFile = platform::NotAFile(image); !notAFile.empty()) {
        // Something that exists at the path but is not a file gets the platform's explanation as
        // its detail. With nothing there the detail stays empty and the kind alone tells the
        // reason.
        if (platform::FileExists(image)) problem.detail = notAFile;
        return problem;
    }
    // The overload with an error code does not throw for a size that cannot be read, so that case
    // too becomes an outcome with a reason.
    const auto size = fs::file_size(image, ec);
    if (ec) {
        problem.kind = OutcomeKind::FileUnreadable;
        problem.detail = ec.message();
    } else if (size == 0) {
        problem.kind = OutcomeKind::FileEmpty;
    } else if (size > region.Size()) {
        // An image exactly as long as the region still fits; one byte more is refused.
        problem.kind = OutcomeKind::FileTooLong;
        // The count is an int while file sizes are wider, so the size is capped before the cast: a
        // file of 5000000000 bytes is reported as 2147483647 instead of a wrapped number.
        problem.count = static_cast<int>(std::min<std::uintmax_t>(size, INT32_MAX));
    } else {
        return std::nullopt;
    }
    return problem;
}

// The image of a part must be a readable file that fits its region; otherwise the update fails
// with the reason the updater's window gives.
void CheckImage(const fs::path& image, updater::PartName part, updater::Region region,
                const std::string& port) {
    const auto problem = ImageProblem(image, part, region);
    if (!problem) return;
    // No sequence has run yet. PartReason wants an outcome beside the part's problem, so one is
    // made up that holds only the port.
    updater::SequenceOutcome outcome;
    outcome.port = port;
    throw UpdateFailure(updater::PartReason(*problem, outcome, BuiltInTexts()));
}

// A bank.bin compiled before the configuration last changed would put an old map into the device
// under a clean result.
void RequireCurrentBank(const fs::path& dir, const project::Configuration& config) {
    // Stays empty when BankMatchesConfiguration gives no answer. Only a definite false refuses the
    // update below; an empty value passes, since comparing an empty optional with false yields
    // false.
    std::optional<bool> current;
    try {
        current = BankMatchesConfiguration(dir, config);
    } catch (const std::exception& e) {
        // A configuration that fails to compile leaves nothing to compare with, so the compiler's
        // reason comes first and the option that skips the comparison after it.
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

}  // namespace

// The checks run in a fixed order: folder, generation, firmware image and its digest,
// configuration check, compilation, and last bank.bin itself. Each one throws at the first
// problem, so a later step can rely on the earlier ones. No step here opens the port; RunUpdate
// starts the sequence only after this function has returned.
updater::UpdateArguments PrepareUpdate(const UpdateRequest& request, const fs::path& programDir,
                                       const CompileBank& compile) {
    RequireConfigurationFolder(request.dir);
    // Read once for its check, the image, its comparison with bank.bin and the choice of firmware.
    const bool compareBank = request.writeConfiguration && !request.compile && request.compileCheck;
    // Both parts are needed to compile, to check or to compare. With --no-config and no --compile
    // only the generation is wanted from the folder, so the communication part is enough.
    const project::Configuration config = project::ReadConfiguration(
        request.dir, request.compile || request.writeConfiguration
                         ? project::ConfigurationFiles::Both
                         : project::ConfigurationFiles::CommunicationOnly);
    // The generation chooses the firmware and the image's layout: one that the configuration does
    // not name sends nothing.
    const std::optional<int> generation = project::DeviceGeneration(config);
    if (!generation) throw UpdateFailure(project::DeviceGenerationProblem(config));
    // value_or evaluates its argument even when --firmware is given, so the MASTER path is worked
    // out in either case and then dropped.
    const fs::path firmware =
        request.firmware.value_or(FirmwareImageFor(MasterFolder(programDir), *generation));
    if (request.writeFirmware) {
        // The firmware is checked before the configuration is compiled, so an unusable firmware
        // image stops the update while bank.bin is still untouched.
        CheckImage(firmware, updater::PartName::Firmware, updater::kFirmwareRegion, request.port);
        // Comes after CheckImage, so a missing or oversized file is reported as such and not as a
        // digest problem.
        RequirePinnedFirmware(firmware, request.firmwareSha256);
    }
    // What the check calls an error is neither compiled nor sent; the firmware alone leaves the
    // configuration as the device holds it.
    if (request.compile || request.writeConfiguration) {
        // The step follows from two flags: without --compile it is Sending, with --compile alone
        // CompilingToSend, and with --compile --no-config Compiling. The remaining combination,
        // neither compiling nor writing, does not get here.
        const CheckedStep step = !request.compile             ? CheckedStep::Sending
                                 : request.writeConfiguration ? CheckedStep::CompilingToSend
                                                              : CheckedStep::Compiling;
        // An empty refusal means go on. --no-check is handed in as a flag and does not skip the
        // call, because the error lines are still to be printed on standard error.
        const std::string refusal = CheckRefusal(config, step, !request.check, std::cerr);
        if (!refusal.empty()) throw UpdateFailure(refusal);
    }
    // Has to come before bank.bin is examined below, since it creates or replaces that file. With
    // --no-config the image is compiled but not sent.
    if (request.compile) compile(request.dir, config);
    updater::UpdateArguments options;
    options.hasArguments = true;
    options.portDevice = request.port;
    options.doFirmware = request.writeFirmware;
    // Read-back is asked for only where the part is also written, so --no-firmware turns off both
    // firmware flags whatever --no-verify says.
    options.verifyFirmware = request.writeFirmware && request.verify;
    options.doProject = request.writeConfiguration;
    options.verifyProject = request.writeConfiguration && request.verify;
    // Filled in even when the firmware is not written; doFirmware decides whether the path counts,
    // and RunUpdate tests it before recording the path.
    options.firmwareFile = PathToUtf8(firmware);
    // The sequence appends "bank.bin" to the folder, which keeps its trailing separator.
    options.projectFolder = PathToUtf8(request.dir / "bin" / "");
    if (options.doProject) {
        // Checked first so that a missing or empty bank.bin gets its own reason and not the one
        // for an outdated image.
        CheckImage(request.dir / "bin" / "bank.bin", updater::PartName::Configuration,
                   updater::kConfigurationRegion, request.port);
        // Skipped after --compile, which has just made the image from this same configuration, and
        // with --no-compile-check.
        if (compareBank) RequireCurrentBank(request.dir, config);
    }
    return options;
}

// The negative options are read into local flags and then inverted into the request, while
// --compile and --quiet write to it directly. Contradictory pairs are refused here, before any
// file is looked at; RunUpdate turns the UsageError into exit status 2.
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
    // A digest without a firmware to compare it with would go unchecked without a word, so the
    // pair is refused.
    if (request.firmwareSha256 && !request.writeFirmware) {
        throw UsageError("--firmware-sha256 and --no-firmware contradict each other");
    }
    // Applies with --compile as well: compiling without sending anything is no update.
    if (!request.writeFirmware && !request.writeConfiguration) {
        throw UsageError("--no-firmware and --no-config leave nothing to update");
    }
    // Tests the local flag and not request.compileCheck, which is true by default and could not
    // tell whether the option was given.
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

// Parses, prepares, runs the sequence and reports, returning a different status for each way of
// ending. Failures before the sequence give kUpdateUsage or kUpdateFailed; after it has run, the
// outcome alone decides the status. `facts` is filled along the way, so the caller can also record
// an update that was refused halfway.
int RunUpdate(const std::vector<std::string>& args, const fs::path& programDir,
              const CompileBank& compile, OperationFacts& facts) {
    UpdateRequest request;
    try {
        request = ParseUpdateArguments(args);
    } catch (const UsageError& e) {
        std::cerr << "tessel-cli update: " << e.what() << " (see tessel-cli --help)\n";
        // Returns with facts.port still empty, by which RunDeviceOperation in main.cpp knows that
        // there is nothing to record.
        return kUpdateUsage;
    }
    // Set before PrepareUpdate, so that a refusal there already has its port, folder and pinned
    // digest for the record.
    facts.port = request.port;
    facts.folder = request.dir;
    facts.verifies = request.verify;
    facts.pinnedFirmwareSha256 = request.firmwareSha256;
    updater::UpdateArguments options;
    try {
        // Only UpdateFailure is caught here. Other exceptions, such as those from reading the
        // folder, go on to RunDeviceOperation, which prints them and uses the general failure
        // status, or rethrows a filesystem_error for Run to word.
        options = PrepareUpdate(request, programDir, compile);
    } catch (const UpdateFailure& e) {
        std::cerr << e.what() << "\n";
        return kUpdateFailed;
    }
    if (options.doFirmware) facts.firmware = platform::PathFromUtf8(options.firmwareFile);
    if (options.doProject) {
        // PrepareUpdate has already refused a bank.bin longer than the region, so the region's
        // size is a sufficient limit for reading it. The digest is taken before the sequence
        // starts, and so is there for the record however the transfer ends.
        facts.image = DigestOf(
            ReadFileUpTo(request.dir / "bin" / "bank.bin", updater::kConfigurationRegion.Size()));
    }
    // Until here a stop signal is handled as main set it up, by removing temporary files. From
    // here on it has to reach the sequence through UpdateProgress::StopRequested, so that the
    // transfer ends in an orderly way; hence the call comes before the sequence starts.
    CatchStopSignals();
    UpdateProgress progress = ProgressForThisRun(request.quiet);
    const updater::SequenceResult result = updater::RunUpdateSequence(options, progress);
    ReportOutcome(result.outcome);
    // The result line goes to standard output, apart from the progress on standard error, so a
    // script can read it alone. --quiet does not suppress it.
    std::cout << ResultLine(progress, result.outcome) << std::endl;
    return updater::ExitStatus(result.outcome);
}

}  // namespace tessel::cli
