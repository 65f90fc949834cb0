// tessel-cli update: the serial update of a device from a configuration folder, for scripts.
#include "tools/tessel-cli/UpdateCommand.h"

#include <atomic>
#include <iostream>

#include "app/ConfiguratorFolders.h"
#include "device_update/FirmwareImage.h"
#include "device_update/PortAccessMessage.h"
#include "platform/Paths.h"
#include "platform/PortAccess.h"
#include "platform/StopSignals.h"
#include "project/ParGenFile.h"
#include "serial_updater/BootProtocol.h"
#include "tools/tessel-cli/UpdateProgress.h"

namespace tessel::cli {

const char* const kUpdateHelp =
    "  tessel-cli update PORT DIR [--firmware FILE] [--no-firmware] [--no-config]\n"
    "                    [--no-verify] [--compile] [--quiet]\n"
    "      Loads the firmware and the configuration image DIR/bin/bank.bin into the device on\n"
    "      the serial port PORT (such as /dev/ttyUSB0), as the serial updater window does: the\n"
    "      device's protection word is checked, then each image is written and read back and\n"
    "      compared; after a firmware that failed the configuration is not written. Missing or\n"
    "      empty images, and images longer than their region, are refused before the port is\n"
    "      opened. Each read-back goes into a new file of its own beside its image, or, where\n"
    "      the user may not create one there, into a private folder below $TMPDIR.\n"
    "\n"
    "      --firmware FILE  the firmware image; without it the image in the configurator's\n"
    "                       MASTER folder (beside this program when it runs portable, else in\n"
    "                       the user's data folder) that Update Device uses for the\n"
    "                       configuration's generation (sim4810.sim; sim4810K.sim for\n"
    "                       generation 1)\n"
    "      --no-firmware    leave the firmware as it is\n"
    "      --no-config      leave the configuration as it is\n"
    "      --no-verify      write without reading back\n"
    "      --compile        compile DIR into bin/bank.bin first, as tessel-cli bank does\n"
    "      --quiet          print only the result\n"
    "\n"
    "      On a terminal each transfer shows a progress bar on standard error (bytes, rate,\n"
    "      time left); otherwise each status change is one line there, as the updater window\n"
    "      logs it (\"FIRMWARE: Write in Progress...\"). The result is one line on standard\n"
    "      output, in the window's words: \"PORT: INIT OK; FIRMWARE OK; PROJECT OK\". SIGINT,\n"
    "      SIGTERM or SIGHUP, or standard error that can no longer be written (its reader\n"
    "      went away), stops the transfer after the block on the line, removes the read-back\n"
    "      files and names the part as stopped. TESSEL_UPDATER_BUDGETS in the\n"
    "      environment sets other reply and block time limits (\"ack=MS,data=MS,block=MS\").\n"
    "\n"
    "      Exit status of update:\n"
    "        0  every part asked for was written and verified (written, with --no-verify)\n"
    "        1  any other failure, before anything is sent: a missing or empty image, an\n"
    "           image longer than its region, a read-back file that can be created nowhere\n"
    "        2  the command line is wrong\n"
    "        3  the device's protection word refuses the update (or it did not answer)\n"
    "        4  a part failed: its write or read-back was given up, the read-back differs,\n"
    "           or the update was stopped (a signal, or standard error went away)\n"
    "        5  the port cannot be opened: missing, refused, held by another program, or\n"
    "           no serial line (this program's own terminal, /dev/ptmx); the system's reason\n"
    "           is on standard error, for a port that refuses this user also the group to\n"
    "           join and the command\n";

namespace {

namespace fs = std::filesystem;
using platform::PathFromUtf8;
using platform::PathToUtf8;
using updater::PartResult;

// Set by SIGINT, SIGTERM and SIGHUP; the sequence's waits look at it.
std::atomic<bool> stopRequested{false};

// What went wrong before anything was sent: exit status 1 with this text.
class UpdateFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

std::string Quoted(const fs::path& path) {
    return "\"" + PathToUtf8(path) + "\"";
}

// The image of a part must be a readable file that fits its region.
void CheckImage(const fs::path& image, const char* what, updater::Region region) {
    std::error_code ec;
    if (!fs::is_regular_file(image, ec)) {
        throw UpdateFailure("The " + std::string(what) + " " + Quoted(image) + " does not exist.");
    }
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

// The configurator's MASTER folder: beside the program when it runs portable, else in the user's
// data folder, where the installed configurator keeps it.
fs::path MasterFolder(const fs::path& programDir) {
    const AppFolders folders = ConfiguratorFolders(programDir);
    return (folders.mode == FolderMode::Portable ? folders.programDir : folders.dataDir) / "MASTER";
}

// The updater's options for the request, after checking its files.
updater::UpdateArguments PrepareUpdate(const UpdateRequest& request, const fs::path& programDir,
                                       const CompileBank& compile) {
    RequireConfigurationFolder(request.dir);
    if (request.compile) compile(request.dir);
    updater::UpdateArguments options;
    options.hasArguments = true;
    options.portDevice = request.port;
    options.doFirmware = request.writeFirmware;
    options.verifyFirmware = request.writeFirmware && request.verify;
    options.doProject = request.writeConfiguration;
    options.verifyProject = request.writeConfiguration && request.verify;
    const fs::path firmware = request.firmware.value_or(FirmwareImageFor(
        MasterFolder(programDir), project::DeviceGeneration(request.dir / "ParGen.xml")));
    options.firmwareFile = PathToUtf8(firmware);
    // The sequence appends "bank.bin" to the folder, which keeps its trailing separator.
    options.projectFolder = PathToUtf8(request.dir / "bin" / "");
    if (options.doFirmware) CheckImage(firmware, "firmware image", updater::kFirmwareRegion);
    if (options.doProject) {
        CheckImage(request.dir / "bin" / "bank.bin", "configuration image",
                   updater::kConfigurationRegion);
    }
    return options;
}

const char* PartName(updater::StatusLine line) {
    return line == updater::StatusLine::Firmware ? "firmware" : "configuration";
}

// Why a part failed, for standard error; empty when it did not.
std::string PartFailure(updater::StatusLine line, PartResult part) {
    const std::string name = PartName(line);
    switch (part) {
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
            return "Stopped during the " + name + "; the device holds a partial " + name + ".";
        default:
            return {};
    }
}

// The system's reason, and for a port that refuses this user the group to join and how.
void ReportPortFailure(const std::string& port, const std::string& reason) {
    std::cerr << "Cannot open the port: " << reason << "\n";
    const platform::PortAccess access = platform::CheckPortAccess(port);
    if (access.outcome != platform::PortAccess::PermissionDenied) return;
    UiTextTable english;
    FillDefaultTexts(english);
    std::cerr << PortAccessMessage(access, port, platform::CurrentUserName(), english) << "\n";
}

void ReportFailures(const updater::SequenceResult& result, const std::string& port) {
    switch (result.Device) {
        case updater::DeviceResult::Protected:
            std::cerr << "The device refuses the update: its protection word is not accepted, or "
                         "it did not answer.\n";
            break;
        case updater::DeviceResult::NotFound:
            ReportPortFailure(port, result.PortError);
            break;
        case updater::DeviceResult::Stopped:
            std::cerr << "Stopped before the device was checked; nothing was written.\n";
            break;
        case updater::DeviceResult::NotTried:
            std::cerr << result.Reason << "\n";
            break;
        case updater::DeviceResult::Ready:
            break;
    }
    for (auto [line, part] : {std::pair{updater::StatusLine::Firmware, result.Firmware},
                              std::pair{updater::StatusLine::Project, result.Project}}) {
        if (auto text = PartFailure(line, part); !text.empty()) std::cerr << text << "\n";
    }
}

// "PORT: INIT OK; FIRMWARE OK; PROJECT Not Used", in the updater window's words; a part that a
// signal stopped says "stopped".
std::string ResultLine(const updater::SequenceResult& result, const UpdateProgress& shown,
                       const std::string& port) {
    std::string text = port + ":";
    const char* separator = " ";
    for (auto line :
         {updater::StatusLine::Init, updater::StatusLine::Firmware, updater::StatusLine::Project}) {
        bool stopped =
            line == updater::StatusLine::Init
                ? result.Device == updater::DeviceResult::Stopped
                : (line == updater::StatusLine::Firmware ? result.Firmware : result.Project) ==
                      PartResult::Stopped;
        auto look = updater::StatusOf(line, shown.LastStatus(line));
        text += separator + std::string(updater::LineName(line)) + " " +
                (stopped ? std::string("stopped") : std::string(look ? look->Text : ""));
        separator = "; ";
    }
    return text;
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
        case PartResult::Differs:
        case PartResult::Stopped:
            return kUpdatePartFailed;
        default:
            return kUpdated;
    }
}

}  // namespace

UpdateRequest ParseUpdateArguments(const std::vector<std::string>& args) {
    UpdateRequest request;
    std::vector<std::string> places;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--firmware") {
            if (i + 1 >= args.size()) throw UsageError("--firmware wants a file");
            if (request.firmware) throw UsageError("--firmware is given twice");
            request.firmware = PathFromUtf8(args[++i]);
        } else if (arg == "--no-firmware") {
            request.writeFirmware = false;
        } else if (arg == "--no-config") {
            request.writeConfiguration = false;
        } else if (arg == "--no-verify") {
            request.verify = false;
        } else if (arg == "--compile") {
            request.compile = true;
        } else if (arg == "--quiet") {
            request.quiet = true;
        } else if (arg.starts_with("-") && arg != "-") {
            throw UsageError("unknown option " + arg);
        } else {
            places.push_back(arg);
        }
    }
    if (places.size() != 2 || places[0].empty() || places[1].empty()) {
        throw UsageError("update wants a port and a configuration folder");
    }
    if (!request.writeFirmware && !request.writeConfiguration) {
        throw UsageError("--no-firmware and --no-config leave nothing to update");
    }
    if (request.firmware && !request.writeFirmware) {
        throw UsageError("--firmware and --no-firmware contradict each other");
    }
    request.port = places[0];
    request.dir = PathFromUtf8(places[1]);
    return request;
}

int UpdateExitStatus(const updater::SequenceResult& result) {
    switch (result.Device) {
        case updater::DeviceResult::Protected:
            return kUpdateProtected;
        case updater::DeviceResult::NotFound:
            return kUpdatePortFailed;
        case updater::DeviceResult::Stopped:
            return kUpdatePartFailed;
        case updater::DeviceResult::NotTried:
        case updater::DeviceResult::Ready:
            break;
    }
    // A firmware that failed leaves the configuration unreached, so the first failure decides.
    if (int firmware = PartExit(result.Firmware); firmware != kUpdated) return firmware;
    return PartExit(result.Project);
}

int RunUpdate(const std::vector<std::string>& args, const fs::path& programDir,
              const CompileBank& compile) {
    UpdateRequest request;
    try {
        request = ParseUpdateArguments(args);
    } catch (const UsageError& e) {
        std::cerr << "tessel-cli update: " << e.what() << " (see tessel-cli --help)\n";
        return kUpdateUsage;
    }
    updater::UpdateArguments options;
    try {
        options = PrepareUpdate(request, programDir, compile);
    } catch (const UpdateFailure& e) {
        std::cerr << e.what() << "\n";
        return kUpdateFailed;
    }
    platform::SetFlagOnStopSignal(stopRequested);
    platform::FailWritesToClosedPipes();
    const ProgressStyle style = request.quiet                  ? ProgressStyle::Quiet
                                : ::isatty(STDERR_FILENO) != 0 ? ProgressStyle::Bars
                                                               : ProgressStyle::Lines;
    UpdateProgress progress(style, std::cerr, stopRequested, TerminalWidth());
    const updater::SequenceResult result = updater::RunUpdateSequence(options, progress);
    ReportFailures(result, request.port);
    std::cout << ResultLine(result, progress, request.port) << std::endl;
    return UpdateExitStatus(result);
}

}  // namespace tessel::cli
