// The audit log: one JSON line per device operation, appended by every program that works on a
// device, and read back for tessel-cli log and the commissioning report.
#pragma once
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "audit/AuditRecord.h"

// Each line is written with one write on a file opened for appending (platform/AppendFile.h), so
// programs that run at once never mix their lines, and nothing is ever rewritten: the log is the
// one file of the programs that is appended to. A log that cannot be written does not change the
// operation's outcome; the caller warns, naming the file and the reason.
namespace tessel::audit {

// The environment variable that names another log.
inline constexpr const char* kAuditLogVariable = "TESSEL_AUDIT_LOG";
// The log's name in the user's data folder.
inline constexpr const char* kAuditLogName = "audit.jsonl";

// Where the log is: `option` (--audit-log FILE) when given, else the file that TESSEL_AUDIT_LOG
// names when it is set and not empty, else audit.jsonl in `dataDir`, the configurator's data
// folder (beside the program when it runs portable).
std::filesystem::path AuditLogPath(const std::optional<std::filesystem::path>& option,
                                   const std::filesystem::path& dataDir);

// Appends the record as one line. The folder of the default log (`createFolder`) is made when it
// is missing. Empty when the line is in the log, else why not (the system's reason).
std::string AppendAuditRecord(const std::filesystem::path& log, const AuditRecord& record,
                              bool createFolder = false);

// The warning for a record that could not be appended: "the audit log "FILE" was not written:
// REASON; the operation's result stands as shown".
std::string AuditWarning(const std::filesystem::path& log, const std::string& reason);

// One record of the log, with the line it stands on and its JSON object as written (members of
// a later schema version included).
struct AuditEntry {
    std::size_t line = 0;  // counted from 1
    AuditRecord record;
    platform::JsonValue json;
};

// A line that holds no record: not JSON, not a record of ours, or longer than kMaxAuditLine.
struct AuditLineProblem {
    std::size_t line = 0;
    std::string reason;
};

// The longest line taken; no record of ours comes near it.
inline constexpr std::size_t kMaxAuditLine = 64 * 1024;

// Which records to take: each condition only when it is set.
struct AuditFilter {
    std::optional<std::chrono::system_clock::time_point> since;  // at or after this moment
    std::optional<std::string> port;                             // the operation's port exactly
    std::optional<std::filesystem::path> configurationFolder;    // the same folder
};
bool Matches(const AuditRecord& record, const AuditFilter& filter);

struct AuditLogContents {
    bool missing = false;  // no log yet: nothing has been recorded there
    std::vector<AuditEntry> entries;
    std::vector<AuditLineProblem> problems;
};

// The records of the log that pass the filter, in the order written, and the lines that hold
// none. Blank lines are left aside. Memory grows with the records taken, not with the log.
// Throws platform::InputFileError when the log is there but cannot be read or is no file.
AuditLogContents ReadAuditLog(const std::filesystem::path& log, const AuditFilter& filter = {});

}  // namespace tessel::audit
