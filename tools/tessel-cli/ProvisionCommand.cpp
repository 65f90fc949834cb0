// tessel-cli provision: one device per manifest line, each with a configuration of its own,
// updated and verified in parallel, one line per port.
#include "tools/tessel-cli/ProvisionCommand.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "platform/AtomicFile.h"
#include "platform/InputFile.h"
#include "platform/Paths.h"
#include "platform/Sha256.h"
#include "project/RegisterMapCsv.h"
#include "project/RegisterMapTransfer.h"
#include "serial_updater/BootProtocol.h"
#include "tools/tessel-cli/DeviceFront.h"
#include "tools/tessel-cli/Manifest.h"
#include "tools/tessel-cli/OperationAudit.h"
#include "tools/tessel-cli/ProvisionPlan.h"
#include "tools/tessel-cli/ReadCommand.h"
#include "tools/tessel-cli/ReportCommand.h"

namespace tessel::cli {

// Takes a manifest through two phases that must not mix. RunProvision first plans the targets,
// fills and compiles their folders and loads the bytes of both images into PreparedLine; an
// exception there ends the run before RunLines has started a thread. RunLines then gives each line
// a thread, and the index i ties together the prepared line, its outcome, its PDF and its report
// failure, so no two threads write the same element. After the join one thread appends the audit
// records, prints the results and writes provision.csv, in manifest order.
const char* const kProvisionHelp =
    "  tessel-cli provision MANIFEST.csv --out DIR [--firmware FILE] [--force] [--json]\n"
    "                       [--audit-log FILE]\n"
    "      Gives each device of a production line a configuration of its own: for each line\n"
    "      of MANIFEST.csv it copies the template configuration into DIR/NAME, sets the line's\n"
    "      values in its ParGen.xml (checked as Set Communication checks them), compiles it,\n"
    "      updates the device on the line's port with the firmware and the configuration,\n"
    "      both read back and compared, and writes the commissioning report DIR/NAME/report.pdf.\n"
    "      The devices are updated at the same time, each on its own port. Everything is\n"
    "      checked before any device is touched: a value Set Communication would refuse, a\n"
    "      template with errors, two lines on one port or with one name stop the run there,\n"
    "      naming the manifest's line (and column). A device that is missing or fails fails its\n"
    "      line only. A device that already holds its configuration and firmware (a run before\n"
    "      this one) is read back only and left as it is, unless --force.\n"
    "\n"
    "      MANIFEST.csv: a header, then one line per device; a comma, semicolon or tab between\n"
    "      fields, UTF-8, UTF-16 or Windows-1252, as map import takes them. Columns, in any\n"
    "      order: port, name, template (a configuration folder, relative to the manifest's\n"
    "      folder) and any of ip, subnet, gateway (a.b.c.d; a gateway turns it on),\n"
    "      modbus_port, profibus_address. An empty cell keeps the template's value.\n"
    "\n"
    "      --firmware FILE  the firmware image for every device; without it the one in the\n"
    "                       MASTER folder for each configuration's generation, as update\n"
    "      --force          update also the devices that already hold their images\n"
    "      --json           print one JSON document instead of the lines (README)\n"
    "      --audit-log FILE the audit log that gets a line for each device, instead of\n"
    "                       audit.jsonl in the configurator's data folder\n"
    "\n"
    "      DIR/provision.csv (written whole, replacing the last one) and standard output give\n"
    "      a result for each line: name, port, result (verified, skipped, failed), the exit\n"
    "      status of its update (as tessel-cli update's), the reason, the SHA-256 of the image\n"
    "      and of the firmware, and the seconds the line took.\n"
    "      Exit status of provision:\n"
    "        0  every device holds its configuration and firmware, read back and compared\n"
    "        1  nothing was sent to any device: the manifest, a template or a value was\n"
    "           refused, or a folder could not be made\n"
    "        2  the command line is wrong\n"
    "        8  at least one device is not verified (see provision.csv)\n";

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using platform::JsonValue;

// A checked line with everything its device gets.
struct PreparedLine {
    ProvisionTarget target;
    updater::UpdateArguments options;
    // These bytes serve the digests and the question whether the device already holds them; the
    // update sequence itself gets only options. They are loaded before the threads start, so an
    // unreadable file refuses the whole run instead of failing one line.
    std::vector<std::uint8_t> image, firmware;
};

std::string Sha256Of(const std::vector<std::uint8_t>& bytes) {
    return platform::Sha256Hex(bytes);
}

// Compiles the target's folder and checks its images as update does; throws UpdateFailure or a
// file error.
PreparedLine Prepare(const ProvisionTarget& target, const ProvisionRequest& request,
                     const fs::path& programDir, const CompileBank& compile) {
    UpdateRequest update;
    update.port = target.port;
    update.dir = target.folder;
    update.firmware = request.firmware;
    // Needed because MakeDeviceFolder leaves out the template's bin folder: the image has to be
    // built from this line's own ParGen.xml.
    update.compile = true;
    update.quiet = true;
    PreparedLine prepared{target, PrepareUpdate(update, programDir, compile), {}, {}};
    // Read after PrepareUpdate, which has the folder compiled; before that, bank.bin is absent or
    // left from an earlier run. The size of the flash region limits the read.
    prepared.image =
        ReadFileUpTo(target.folder / "bin" / "bank.bin", updater::kConfigurationRegion.Size());
    // The path comes from the prepared options because request.firmware is empty when the command
    // line names no file; the options then hold the image chosen for this configuration.
    prepared.firmware = ReadFileUpTo(platform::PathFromUtf8(prepared.options.firmwareFile),
                                     updater::kFirmwareRegion.Size());
    return prepared;
}

// The reason as one line, for provision.csv and the result line.
std::string OneLine(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // Trailing line ends are gone by now, so only inner ones turn into blanks: "a\nb\n" gives "a
    // b". Each pass removes one line end, which is what ends the loop.
    for (std::size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, " ");
    return text;
}

// The device's part of a line: left as it is when it already holds both images, else updated.
LineOutcome RunLine(const PreparedLine& line, bool force, const std::atomic<bool>& stop) {
    // A steady clock keeps the duration right when the system time is changed during a run. It
    // starts before the hashing and the first read-back, so both count in seconds.
    const auto started = Clock::now();
    LineOutcome outcome;
    outcome.name = line.target.name;
    outcome.port = line.target.port;
    // Set before the device is contacted, so that skipped, failed and stopped outcomes carry the
    // digests too. They are lost only if this method throws, since RunLines then fills in the
    // outcome itself.
    outcome.imageSha256 = Sha256Of(line.image);
    outcome.firmwareSha256 = Sha256Of(line.firmware);
    UpdateProgress quiet(ProgressStyle::Quiet, std::cerr, stop, 80);
    // With force set, DeviceHolds is not called at all and the line goes straight to the update.
    // The stop flag is tested after this comparison because a stop may arrive while the device is
    // being read.
    if (!force && DeviceHolds(line.target.port, line.image, line.firmware, quiet)) {
        outcome.result = LineResult::Skipped;
        outcome.reason = "the device already holds this configuration and firmware";
    } else if (!stop) {
        const updater::SequenceResult result = updater::RunUpdateSequence(line.options, quiet);
        outcome.updateExit = updater::ExitStatus(result.outcome);
        outcome.reason = OneLine(OutcomeReason(result.outcome));
        // Only kUpdated counts as verified; any other exit status fails the line, with the reason
        // taken from the same outcome.
        outcome.result =
            *outcome.updateExit == kUpdated ? LineResult::Verified : LineResult::Failed;
    } else {
        // The result keeps its default, Failed, and updateExit stays empty, which tells a stopped
        // line from one whose update ran and failed.
        outcome.reason = "stopped before the update";
    }
    outcome.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return outcome;
}

// These words go into provision.csv, the JSON document, the audit log and the printed lines alike,
// so changing one changes all four.
const char* ResultName(LineResult result) {
    switch (result) {
        case LineResult::Verified:
            return "verified";
        case LineResult::Skipped:
            return "skipped";
        case LineResult::Failed:
            break;
    }
    // Failed leaves the switch to end here, as would a value outside the enumeration, so a result
    // that is not known is not reported as a success.
    return "failed";
}

// Three decimals for provision.csv and the printed line: 12.3456 becomes "12.346". The JSON
// document gets the unrounded number instead.
std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

// The lines on their ports at the same time; meanwhile this thread makes their reports, written
// for the devices that verified.
std::vector<LineOutcome> RunLines(const std::vector<PreparedLine>& lines, bool force,
                                  const fs::path& programDir) {
    // Bound as a reference, not copied, so that the threads see a stop signal that comes after
    // they have started.
    const std::atomic<bool>& stop = CatchStopSignals();
    const ReportMaker reports(programDir);
    // Sized before the first thread starts: each thread assigns its own element, so no lock is
    // needed and the vector must not grow while they run.
    std::vector<LineOutcome> outcomes(lines.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The index is copied because the loop changes it while the thread runs. Everything else
        // is captured by reference and has to live until the join below.
        threads.emplace_back([&, i] {
            // An exception that leaves a thread's function ends the whole program, so it is turned
            // into this line's failure and the other devices carry on.
            try {
                outcomes[i] = RunLine(lines[i], force, stop);
            } catch (const std::exception& e) {
                // The assignment from RunLine did not take place, so this is still the default
                // outcome: result Failed, no exit status, empty digests and 0 seconds. Name, port
                // and reason are all that is filled in.
                LineOutcome& failed = outcomes[i];
                failed.name = lines[i].target.name;
                failed.port = lines[i].target.port;
                failed.reason = OneLine(e.what());
            }
        });
    }
    std::vector<std::optional<QByteArray>> pdfs(lines.size());
    // A report failure is kept here and not reported at once, because the thread of that line may
    // still be writing its outcome, and a device that failed keeps its own reason.
    std::vector<std::string> reportFailures(lines.size());
    // Reports are made before it is known which devices succeed, so that the work overlaps the
    // transfers. Catching inside the loop also lets it reach the join: destroying a thread that
    // was not joined ends the program.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        try {
            pdfs[i] = reports.Make(lines[i].target.folder, outputs::ReportFormat::Pdf);
        } catch (const std::exception& e) {
            reportFailures[i] = e.what();
        }
    }
    // From here on the outcomes belong to this thread alone. Reading or changing them before the
    // join would race with the update threads.
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        LineOutcome& outcome = outcomes[i];
        const fs::path report = lines[i].target.folder / "report.pdf";
        // A device left as it was keeps the report of the run that updated it.
        if (outcome.result == LineResult::Failed ||
            (outcome.result == LineResult::Skipped && platform::FileExists(report)))
            continue;
        // A skipped line comes here when its folder has no report.pdf yet, so it gets one although
        // nothing was sent to the device.
        try {
            // Thrown so that a report that could not be made and one that could not be written end
            // in the same handler, with the same wording.
            if (!pdfs[i]) throw platform::FileError(reportFailures[i]);
            platform::WriteFileAtomic(
                report,
                std::string_view(pdfs[i]->constData(), static_cast<std::size_t>(pdfs[i]->size())));
        } catch (const std::exception& e) {
            // updateExit is left alone, so such a line can read "failed" beside the exit status of
            // a successful update. The failure also counts in the exit status of the whole run.
            outcome.result = LineResult::Failed;
            outcome.reason =
                "the device is verified, but its report was not written: " + OneLine(e.what());
        }
    }
    return outcomes;
}

// The device's line in the audit log.
audit::AuditRecord AuditRecordOf(const PreparedLine& line, const LineOutcome& outcome) {
    OperationFacts facts;
    facts.operation = audit::Operation::Provision;
    facts.port = line.target.port;
    facts.folder = line.target.folder;
    facts.image = DigestOf(line.image);
    facts.firmware = platform::PathFromUtf8(line.options.firmwareFile);
    // The record wants a plain number, so kExitOk stands in when no update ran. The lines below
    // then replace result, reason and exit status with those of the outcome, leaving the exit
    // status empty for a skipped device.
    audit::AuditRecord record = OperationRecord(facts, outcome.updateExit.value_or(kExitOk), "");
    record.result = ResultName(outcome.result);
    // The reason of a skipped line is shown to the user but kept out of the audit log, which gets
    // reasons for failures only.
    record.reason = outcome.result == LineResult::Failed ? outcome.reason : "";
    record.exitStatus = outcome.updateExit;
    return record;
}

// One line's result as --json gives it: the columns of provision.csv.
JsonValue OutcomeJson(const LineOutcome& o) {
    return JsonValue::Object()
        .Add("name", o.name)
        .Add("port", o.port)
        .Add("result", ResultName(o.result))
        .Add("update_exit", o.updateExit ? JsonValue(*o.updateExit) : JsonValue())
        .Add("reason", o.reason)
        .Add("image_sha256", o.imageSha256)
        .Add("firmware_sha256", o.firmwareSha256)
        .Add("duration_s", o.seconds);
}

}  // namespace

ProvisionRequest ParseProvisionArguments(const std::vector<std::string>& args) {
    ProvisionRequest request;
    // Collected first and counted after the loop, so that options may stand before or after the
    // manifest, and none or two of them give the same message.
    std::vector<std::string> manifests;
    std::optional<fs::path> out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Shared by the options that take a path. The target being already filled is how a
        // repeated option is noticed.
        const auto value = [&](std::optional<fs::path>& into) {
            if (i + 1 >= args.size()) throw UsageError(arg + " wants a value");
            if (into) throw UsageError(arg + " is given twice");
            // Advancing the loop's own index keeps the value from being read again as a manifest:
            // in "--out d m.csv" the index moves from 0 to 1 here, and the loop goes on with m.csv
            // at 2.
            into = platform::PathFromUtf8(args[++i]);
        };
        if (arg == "--out") {
            value(out);
        } else if (arg == "--firmware") {
            value(request.firmware);
        } else if (arg == "--force") {
            // Unlike the options with a value, this one may be repeated without an error.
            request.force = true;
        } else if (arg.starts_with("-") && arg != "-") {
            // A single "-" is not treated as an option; it goes on as the name of a manifest.
            throw UsageError("unknown option " + arg);
        } else {
            manifests.push_back(arg);
        }
    }
    if (manifests.size() != 1 || manifests[0].empty())
        throw UsageError("provision wants one manifest file");
    // An empty value such as --out "" is refused like a missing one.
    if (!out || out->empty()) throw UsageError("provision wants --out DIR");
    request.manifest = platform::PathFromUtf8(manifests[0]);
    request.out = *out;
    return request;
}

// The header's names and the cells below must keep the same order and number. Every row ends in CR
// LF, the last one too, and no outcomes give the header alone. The update_exit cell is empty when
// no update ran.
std::string ProvisionCsv(const std::vector<LineOutcome>& outcomes) {
    std::string text = project::CsvLine({"name", "port", "result", "update_exit", "reason",
                                         "image_sha256", "firmware_sha256", "duration_s"},
                                        ',') +
                       "\r\n";
    for (const LineOutcome& o : outcomes) {
        text += project::CsvLine({o.name, o.port, ResultName(o.result),
                                  o.updateExit ? std::to_string(*o.updateExit) : "", o.reason,
                                  o.imageSha256, o.firmwareSha256, Seconds(o.seconds)},
                                 ',') +
                "\r\n";
    }
    return text;
}

int RunProvision(const std::vector<std::string>& args, const fs::path& programDir,
                 const CompileBank& compile, const OutputOptions& output, const fs::path& dataDir) {
    // Outside the try block on purpose: a UsageError has to reach the caller and must not be
    // reported as a refused manifest.
    const ProvisionRequest request = ParseProvisionArguments(args);
    std::vector<PreparedLine> lines;
    // Stays empty while the manifest is read and planned, because those errors name their line
    // themselves.
    std::string preparing;  // the line whose folder is being made, for a failure there
    try {
        const std::string manifestName = platform::PathToUtf8(request.manifest);
        const std::vector<ManifestLine> manifest = ReadManifest(
            platform::ReadInputFile(request.manifest, project::kMaxMapCsvBytes), manifestName);
        // The whole manifest is planned before the first folder is made, so a bad value in the
        // last line leaves no folders behind for the lines above it.
        const std::vector<ProvisionTarget> targets =
            PlanProvision(manifest, manifestName, request.manifest.parent_path(), request.out);
        fs::create_directories(request.out);
        for (const ProvisionTarget& target : targets) {
            preparing =
                manifestName + " line " + std::to_string(target.line) + " (" + target.name + "): ";
            // The folder must be filled before Prepare, which compiles what it finds there.
            MakeDeviceFolder(target);
            lines.push_back(Prepare(target, request, programDir, compile));
        }
    } catch (const std::exception& e) {
        // True because RunLines is called only after this block. Folders made up to this point
        // stay on the disk.
        const std::string reason = preparing + e.what() + "\nNo device was touched.";
        std::cerr << reason << "\n";
        if (output.json) PrintDocument(ResultDocument("provision", kProvisionRefused, reason));
        return kProvisionRefused;
    }
    const std::vector<LineOutcome> outcomes = RunLines(lines, request.force, programDir);
    JsonValue results = JsonValue::Array();
    std::size_t verified = 0;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const LineOutcome& o = outcomes[i];
        const JsonValue audit = AppendOperationRecord(AuditRecordOf(lines[i], o), output, dataDir);
        results.Push(OutcomeJson(o).Add("audit", audit));
        if (!output.json)
            std::cout << o.name << " on " << o.port << ": " << ResultName(o.result) << ", "
                      << Seconds(o.seconds) << " s" << (o.reason.empty() ? "" : "; ") << o.reason
                      << "\n";
        // Adds 1 for a verified or a skipped line and 0 for a failed one: verified, skipped and
        // failed together give 2.
        verified += o.result != LineResult::Failed;
    }
    const fs::path csv = request.out / "provision.csv";
    // A results file that cannot be written does not end the run, since the devices are already
    // done; it is remembered and turns the exit status into kProvisionLinesFailed even if every
    // device verified.
    std::optional<std::string> csvProblem;
    try {
        platform::WriteFileAtomic(csv, ProvisionCsv(outcomes));
    } catch (const std::exception& e) {
        csvProblem = e.what();
        std::cerr << e.what() << "\n";
    }
    const int status =
        verified == outcomes.size() && !csvProblem ? kProvisioned : kProvisionLinesFailed;
    if (output.json) {
        JsonValue members = JsonValue::Object();
        members.Add("results_file", csvProblem ? JsonValue() : JsonValue(platform::PathToUtf8(csv)))
            .Add("verified", verified)
            .Add("lines", std::move(results));
        PrintDocument(ResultDocument("provision", status, csvProblem, members));
    } else {
        std::cout << verified << " of " << outcomes.size() << " devices verified; "
                  << platform::PathToUtf8(csv) << std::endl;
    }
    return status;
}

}  // namespace tessel::cli
