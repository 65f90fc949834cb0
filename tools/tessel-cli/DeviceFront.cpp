// What tessel-cli's device commands (update, read, verify) share: the stop signals, the progress
// on standard error, the device check's outcome in words and the result line.
#include "tools/tessel-cli/DeviceFront.h"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "device_update/PortAccessMessage.h"
#include "localisation/UiTexts.h"
#include "platform/Paths.h"
#include "platform/PortAccess.h"
#include "platform/Sha256.h"
#include "platform/StopSignals.h"
#include "platform/Terminal.h"
#include "serial_updater/BootProtocol.h"
#include "serial_updater/OutcomeText.h"
#include "tools/tessel-cli/CliSupport.h"
#include "tools/tessel-cli/OperationAudit.h"

namespace tessel::cli {
namespace {

// Set by SIGINT, SIGTERM and SIGHUP; the sequence's waits look at it.
std::atomic<bool> stopRequested{false};

// For a port that refuses this user the group to join and how, or that another program holds it.
void ReportPortAccess(const std::string& port) {
    // Looks at the port afresh after the failed opening; for an outcome other than these two
    // nothing is added to the reason already printed.
    const platform::PortAccess access = platform::CheckPortAccess(port);
    if (access.outcome != platform::PortAccess::PermissionDenied &&
        access.outcome != platform::PortAccess::InUse)
        return;
    std::cerr << PortAccessMessage(access, port, platform::CurrentUserName(), BuiltInTexts())
              << "\n";
}

// 64 hexadecimal digits, as sha256sum prints them (either case), in lower case.
std::string PinnedDigest(const std::string& text) {
    std::string digest;
    // The cast to unsigned char is needed because tolower is undefined for a negative char, which
    // a byte above 127 can be.
    for (const char c : text)
        digest += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Both tests are needed: 64 characters with a "g" among them fail the second, 63 good digits
    // the first. The message quotes the text as it was typed.
    if (digest.size() != 64 || digest.find_first_not_of("0123456789abcdef") != std::string::npos)
        throw UsageError("--firmware-sha256 wants the 64 hexadecimal digits of a SHA-256, not \"" +
                         text + "\"");
    return digest;
}

}  // namespace

void RequirePinnedFirmware(const std::filesystem::path& file,
                           const std::optional<std::string>& pinned) {
    if (!pinned) return;
    // One byte more than the firmware region holds: a file that fits is hashed whole, and a longer
    // one is not read to its end.
    const std::vector<std::uint8_t> bytes = ReadFileUpTo(file, updater::kFirmwareRegion.Size() + 1);
    const std::string actual = platform::Sha256Hex(bytes);
    // Compared as text, which relies on both digests being in lower case; PinnedDigest sees to
    // that for the pinned one.
    if (actual == *pinned) return;
    throw CommandFailure(kExitFailed, "The firmware image \"" + platform::PathToUtf8(file) +
                                          "\" has SHA-256 " + actual + ", not the pinned " +
                                          *pinned +
                                          "; nothing was sent. Give the firmware file with that "
                                          "digest, or pin the digest of this one.");
}

DeviceArguments ParseDeviceArguments(const std::vector<std::string>& args,
                                     const std::string& command,
                                     const std::vector<std::pair<std::string, bool*>>& flags) {
    DeviceArguments parsed;
    std::vector<std::string> places;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Looked up for every argument, but the tests for "--" and for ended options come first,
        // so a flag's name after "--" is taken as a place.
        const auto flag = std::find_if(flags.begin(), flags.end(),
                                       [&](const auto& known) { return known.first == arg; });
        if (arg == "--" && !options_ended) {
            options_ended = true;  // what follows are PORT and DIR, also when they begin with -
        } else if (options_ended) {
            places.push_back(arg);
        } else if (flag != flags.end()) {
            *flag->second = true;
        } else if (arg == "--firmware") {
            if (i + 1 >= args.size()) throw UsageError("--firmware wants a file");
            if (parsed.firmware) throw UsageError("--firmware is given twice");
            // The next argument is taken whatever it looks like: "--firmware --" names a file "--"
            // and does not end the options.
            parsed.firmware = platform::PathFromUtf8(args[++i]);
        } else if (arg == "--firmware-sha256" && command != "read") {
            // The read command does not come here: for it the option falls through to the unknown
            // ones below.
            if (i + 1 >= args.size()) throw UsageError("--firmware-sha256 wants a SHA-256");
            if (parsed.firmwareSha256) throw UsageError("--firmware-sha256 is given twice");
            parsed.firmwareSha256 = PinnedDigest(args[++i]);
        } else if (arg.starts_with("-") && arg != "-") {
            // A lone "-" is let through and counts as a place.
            throw UsageError("unknown option " + arg);
        } else {
            places.push_back(arg);
        }
    }
    // Empty places are refused too, as an unset variable in a script's quotes would give them.
    if (places.size() != 2 || places[0].empty() || places[1].empty()) {
        throw UsageError(command + " wants a port and a configuration folder");
    }
    // For update a digest without --firmware passes here and is handed to the caller in the
    // result.
    if (parsed.firmwareSha256 && !parsed.firmware && command == "verify")
        throw UsageError("--firmware-sha256 pins the firmware that --firmware names");
    // A port is named as in the window: ttyUSB0 is /dev/ttyUSB0.
    parsed.port = platform::TypedPortDevice(places[0]);
    parsed.dir = platform::PathFromUtf8(places[1]);
    return parsed;
}

// Gives the same flag that ProgressForThisRun hands to the progress, so a signal ends that run's
// waits once this was called. The flag has static storage, so the reference stays valid.
const std::atomic<bool>& CatchStopSignals() {
    platform::SetFlagOnStopSignal(stopRequested);
    platform::FailWritesToClosedPipes();
    return stopRequested;
}

UpdateProgress ProgressForThisRun(bool quiet) {
    // Standard error is asked, not standard output, because the progress goes there: with the
    // output redirected to a file the bars still appear.
    const bool terminal = platform::IsTerminal(platform::StandardStream::Error);
    const ProgressStyle style = quiet      ? ProgressStyle::Quiet
                                : terminal ? ProgressStyle::Bars
                                           : ProgressStyle::Lines;
    // The && keeps the escape sequences from being switched on for a quiet run or a log.
    const bool escapes = style == ProgressStyle::Bars &&
                         platform::EnableEscapeSequences(platform::StandardStream::Error);
    return UpdateProgress(style, ProgressStream(), stopRequested, TerminalWidth(), escapes);
}

std::string OutcomeReason(const updater::SequenceOutcome& outcome) {
    if (!updater::FirstFailure(outcome)) return {};
    return updater::ReasonText(outcome, BuiltInTexts());
}

void ReportOutcome(const updater::SequenceOutcome& outcome) {
    const updater::PartOutcome* failed = updater::FirstFailure(outcome);
    if (!failed) return;
    std::cerr << OutcomeReason(outcome) << "\n";
    // Follows the reason line, and only for a port that could not be opened; a failure later in
    // the sequence says nothing about access to it.
    if (failed->kind == updater::OutcomeKind::PortNotOpened) ReportPortAccess(outcome.port);
}

std::string ResultLine(const UpdateProgress& shown, const updater::SequenceOutcome& outcome) {
    using updater::StatusLine;
    std::string text = outcome.port + ":";
    // A space before the first part and "; " before the later ones, so the text neither starts nor
    // ends with a separator.
    const char* separator = " ";
    for (auto [line, part] : {std::pair{StatusLine::Init, &outcome.device},
                              std::pair{StatusLine::Firmware, &outcome.firmware},
                              std::pair{StatusLine::Project, &outcome.configuration}}) {
        // Taken from the outcome, and it goes before the last status shown, which may still be
        // that of the work under way.
        const bool stopped = part->kind == updater::OutcomeKind::Stopped;
        // Can be empty when there is no status to show; the line's name then stands with no words
        // after it.
        auto look = updater::StatusOf(line, shown.LastStatus(line));
        text += separator + std::string(updater::LineName(line)) + " " +
                (stopped ? std::string("stopped") : std::string(look ? look->Text : ""));
        separator = "; ";
    }
    return text;
}

}  // namespace tessel::cli
