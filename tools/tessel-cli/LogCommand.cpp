// tessel-cli log: the audit log of the device operations, as lines or as one JSON document.
#include "tools/tessel-cli/LogCommand.h"

#include <iostream>

#include "audit/AuditLog.h"
#include "platform/InputFile.h"
#include "platform/Paths.h"
#include "platform/TimeText.h"
#include "tools/tessel-cli/CliSupport.h"

namespace tessel::cli {

const char* const kLogHelp =
    "  tessel-cli log [--since TIME] [--port PORT] [--json] [--audit-log FILE]\n"
    "      Lists the audit log: one line per device operation recorded there, oldest first:\n"
    "      when (UTC), what, the port, the configuration, the outcome and why, the image's\n"
    "      and the firmware's SHA-256 (the first 12 digits), who, on which computer, with\n"
    "      which program. --since takes the operations from\n"
    "      that moment on (2026-12-18, 2026-12-18T09:15:30Z or 2026-12-18T09:15:30.250Z, in\n"
    "      UTC); --port those on one port, named as the operation named it ({port}).\n"
    "      --json prints one JSON document with the records as the log holds them (the\n"
    "      schema is in the README). The log is audit.jsonl in the configurator's data folder\n"
    "      (beside this program when it runs portable), or the file that --audit-log or\n"
    "      TESSEL_AUDIT_LOG names. A line that holds no record is named on standard error and\n"
    "      left aside. Exit status 0, also when the log holds nothing yet; 1 when it cannot\n"
    "      be read.\n";

namespace {

namespace fs = std::filesystem;
using audit::AuditRecord;
using platform::JsonValue;

// --since TIME: a moment as the log writes it, or a date (its midnight, UTC).
std::chrono::system_clock::time_point SinceMoment(const std::string& text) {
    if (const auto moment = platform::ParseUtcText(text)) return *moment;
    if (text.size() == 10) {
        if (const auto midnight = platform::ParseUtcText(text + "T00:00:00Z")) return *midnight;
    }
    throw UsageError(
        "--since wants a date or a moment in UTC, such as 2026-12-18 or "
        "2026-12-18T09:15:30Z, not \"" +
        text + "\"");
}

audit::AuditFilter ParseLogArguments(const std::vector<std::string>& args) {
    audit::AuditFilter filter;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg != "--since" && arg != "--port") throw UsageError("log does not take " + arg);
        if (i + 1 >= args.size()) throw UsageError(arg + " wants a value");
        const std::string& value = args[++i];
        if (arg == "--since") {
            if (filter.since) throw UsageError("--since is given twice");
            filter.since = SinceMoment(value);
        } else {
            if (filter.port) throw UsageError("--port is given twice");
            filter.port = value;
        }
    }
    return filter;
}

std::string ShortDigest(const std::string& sha256) {
    return sha256.substr(0, 12);
}

// "2026-12-18T09:15:30.250Z update /dev/ttyUSB0 "MyPlant" verified; image 1a2b3c4d5e6f (1984
// bytes), firmware sim4810.sim 9f8e7d6c5b4a (pinned); ana@line-3, tessel-cli 2.005"
std::string LogLine(const AuditRecord& r) {
    std::string line = platform::UtcText(r.time) + " " + audit::OperationName(r.operation) + " " +
                       (r.port.empty() ? "-" : r.port) + " " +
                       (r.configuration ? "\"" + r.configuration->name + "\"" : "-") + " " +
                       r.result;
    if (!r.reason.empty()) line += ": " + r.reason;
    std::vector<std::string> facts;
    if (r.image) {
        facts.push_back("image " + ShortDigest(r.image->sha256) + " (" +
                        std::to_string(r.image->size) + " bytes)");
    }
    if (r.firmware) {
        facts.push_back("firmware " +
                        platform::PathToUtf8(platform::PathFromUtf8(r.firmware->file).filename()) +
                        " " + ShortDigest(r.firmware->sha256) +
                        (r.firmware->pinnedSha256 ? " (pinned)" : ""));
    }
    if (r.deviceImageBefore) {
        facts.push_back("device held " + ShortDigest(r.deviceImageBefore->sha256) + " (" +
                        std::to_string(r.deviceImageBefore->size) + " bytes)");
    }
    if (r.registerWrite) {
        facts.push_back("register " + std::to_string(r.registerWrite->address) + " of " +
                        r.registerWrite->table);
    }
    std::string separator = "; ";
    for (const std::string& fact : facts) {
        line += separator + fact;
        separator = ", ";
    }
    return line + "; " + r.user + "@" + r.host + ", " + r.program + " " + r.version;
}

JsonValue LogJson(const fs::path& log, const audit::AuditLogContents& contents) {
    JsonValue records = JsonValue::Array();
    for (const audit::AuditEntry& entry : contents.entries) records.Push(entry.json);
    JsonValue problems = JsonValue::Array();
    for (const audit::AuditLineProblem& problem : contents.problems)
        problems.Push(JsonValue::Object().Add("line", problem.line).Add("reason", problem.reason));
    return JsonValue::Object()
        .Add("file", platform::PathToUtf8(log))
        .Add("missing", contents.missing)
        .Add("records", std::move(records))
        .Add("problems", std::move(problems));
}

}  // namespace

int RunLog(const std::vector<std::string>& args, const OutputOptions& output,
           const fs::path& dataDir) {
    const audit::AuditFilter filter = ParseLogArguments(args);
    const fs::path log = audit::AuditLogPath(output.auditLog, dataDir);
    const audit::AuditLogContents contents = audit::ReadAuditLog(log, filter);
    for (const audit::AuditLineProblem& problem : contents.problems) {
        std::cerr << "warning: \"" << platform::ShownPath(log) << "\" line " << problem.line
                  << " holds no audit record (" << problem.reason << "); it is left aside\n";
    }
    if (output.json) {
        PrintDocument(ResultDocument("log", kExitOk, std::nullopt, LogJson(log, contents)));
        return kExitOk;
    }
    if (contents.missing) {
        std::cerr << "The audit log \"" << platform::ShownPath(log)
                  << "\" does not exist yet: no device operation has been recorded there.\n";
    }
    for (const audit::AuditEntry& entry : contents.entries)
        std::cout << LogLine(entry.record) << "\n";
    return kExitOk;
}

}  // namespace tessel::cli
