// What tessel-cli knows of a device operation, for its line in the audit log and its --json
// document.
#include "tools/tessel-cli/OperationAudit.h"

#include <iostream>

#include "app/Product.h"
#include "audit/AuditLog.h"
#include "platform/InputFile.h"
#include "platform/Paths.h"
#include "platform/Sha256.h"
#include "tools/tessel-cli/CliSupport.h"

namespace tessel::cli {
namespace {

namespace fs = std::filesystem;
using platform::JsonValue;

// The buffer of standard error before a copy was put in its place.
std::streambuf* gUncopiedError = nullptr;

// Reads the file again when the record is made, so digest and size describe the firmware as it is
// on disk at that moment.
std::optional<audit::FirmwareDigest> FirmwareOf(const OperationFacts& facts) {
    if (!facts.firmware) return std::nullopt;
    try {
        const std::string text = platform::ReadInputFile(*facts.firmware);
        // The digest works on unsigned bytes; the conversion from char keeps each byte's bit
        // pattern, also above 0x7F.
        const std::vector<std::uint8_t> bytes(text.begin(), text.end());
        const audit::ImageDigest digest = DigestOf(bytes);
        return audit::FirmwareDigest{platform::PathToUtf8(*facts.firmware), digest.sha256,
                                     digest.size, facts.pinnedFirmwareSha256};
    } catch (const std::exception&) {
        return std::nullopt;  // a firmware that cannot be read was not sent either
    }
}

}  // namespace

audit::ImageDigest DigestOf(const std::vector<std::uint8_t>& bytes) {
    return {platform::Sha256Hex(bytes), bytes.size()};
}

// The operation matters only for success and for status 5; the other statuses have one word each.
// Note that kExitFailed reads "refused", while "failed" stands for 4 and for any status not
// listed.
std::string ResultWord(const OperationFacts& facts, int exitStatus) {
    switch (exitStatus) {
        case kExitOk:
            switch (facts.operation) {
                case audit::Operation::Update:
                    return facts.verifies ? "verified" : "written";
                case audit::Operation::Read:
                    return "read";
                case audit::Operation::Write:
                    return "written";
                // Verify comes here, as would an operation added without a case of its own.
                default:
                    return "matches";
            }
        case kExitFailed:
            return "refused";
        case kExitUsage:
            return "usage";
        case 3:
            return "protected";
        case 4:
            return "failed";
        case 5:
            return facts.operation == audit::Operation::Write ? "no_connection" : "port_failed";
        case 6:
            return "no_image";
        case 7:
            return "differs";
        case 8:
            return "exception";
        default:
            return "failed";
    }
}

audit::AuditRecord OperationRecord(const OperationFacts& facts, int exitStatus,
                                   const std::string& reason) {
    audit::AuditRecord record =
        audit::NewAuditRecord(facts.operation, "tessel-cli", tessel::ProgramVersion);
    record.port = facts.port;
    if (facts.folder) {
        // With an error code fs::absolute does not throw; if it fails, the folder is recorded as
        // the user gave it.
        std::error_code ec;
        const fs::path absolute = fs::absolute(*facts.folder, ec);
        // Normalising removes "." and ".." by text alone. A path that ends in a separator has no
        // file name, so "/work/line1/" takes its name from the parent path and gives "line1"; "."
        // inside that folder ends up the same way.
        const fs::path folder = (ec ? *facts.folder : absolute).lexically_normal();
        const fs::path name =
            folder.has_filename() ? folder.filename() : folder.parent_path().filename();
        record.configuration =
            audit::ConfigurationPlace{platform::PathToUtf8(name), platform::PathToUtf8(folder)};
    }
    record.image = facts.image;
    record.registerWrite = facts.registerWrite;
    record.firmware = FirmwareOf(facts);
    record.result = ResultWord(facts, exitStatus);
    // A successful command may have written warnings to standard error, and those are not a reason
    // for its outcome.
    if (exitStatus != kExitOk) record.reason = reason;
    record.exitStatus = exitStatus;
    return record;
}

// A log that cannot be written gives a warning and a "written" of false; it does not throw here or
// change the exit status of an operation that has already taken place.
JsonValue AppendOperationRecord(const audit::AuditRecord& record, const OutputOptions& output,
                                const fs::path& dataDir) {
    const fs::path log = audit::AuditLogPath(output.auditLog, dataDir);
    // True only when the user named no log. A named path does not count as the default even if it
    // is the same file.
    const bool defaultLog = log == audit::AuditLogPath(std::nullopt, dataDir) && !output.auditLog;
    const std::string problem = audit::AppendAuditRecord(log, record, defaultLog);
    if (!problem.empty()) std::cerr << "warning: " << audit::AuditWarning(log, problem) << "\n";
    return JsonValue::Object()
        .Add("file", platform::PathToUtf8(log))
        .Add("written", problem.empty())
        .Add("reason", problem.empty() ? JsonValue() : JsonValue(problem));
}

// The class never sets up a put area, so each single character arrives here at once and the copy
// is complete without a flush. End-of-file is no character: it is not stored, and not_eof reports
// success. Otherwise the target's answer is returned, so its failure reaches the stream.
int CopyingBuffer::overflow(int c) {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    copy_.push_back(static_cast<char>(c));
    if (target_) return target_->sputc(static_cast<char>(c));
    return c;
}

std::streamsize CopyingBuffer::xsputn(const char* s, std::streamsize n) {
    copy_.append(s, static_cast<std::size_t>(n));
    // Without a target all n characters count as written; a smaller number would put the stream
    // into a failed state.
    return target_ ? target_->sputn(s, n) : n;
}

int CopyingBuffer::sync() {
    // Nothing is held back here, so a flush only has to reach the target; 0 means success.
    return target_ ? target_->pubsync() : 0;
}

std::ostream& ProgressStream() {
    static std::ostream progress(nullptr);
    // Set on every call, because a CommandOutputCopy may have begun or ended since the last one.
    // Setting the buffer also clears the error state of a stream that was built without one.
    progress.rdbuf(gUncopiedError ? gUncopiedError : std::cerr.rdbuf());
    return progress;
}

// The present buffers are saved first, as the copies are built on them; the members must stay
// declared in this order. Have one such object at a time: gUncopiedError holds a single buffer,
// and the destructor sets it back to none.
CommandOutputCopy::CommandOutputCopy(bool quietOutput)
    : err_(std::cerr.rdbuf()),
      out_(std::cout.rdbuf()),
      errCopy_(err_),
      outCopy_(quietOutput ? nullptr : out_) {
    gUncopiedError = err_;
    std::cerr.rdbuf(&errCopy_);
    std::cout.rdbuf(&outCopy_);
}

CommandOutputCopy::~CommandOutputCopy() {
    // Flushed while the copies are still in place, then the old buffers go back. This must happen
    // in the body: the copies are destroyed right after it, and the streams would otherwise point
    // at dead buffers.
    std::cout.flush();
    std::cerr.flush();
    std::cout.rdbuf(out_);
    std::cerr.rdbuf(err_);
    gUncopiedError = nullptr;
}

// Lines holding nothing but blanks are dropped, so "a", an empty line and "b" become "a b", which
// fits the single reason of a record.
std::string CommandOutputCopy::Reason() const {
    std::string reason;
    std::istringstream lines(errCopy_.Text());
    for (std::string line; std::getline(lines, line);) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (!reason.empty()) reason += " ";
        reason += line;
    }
    return reason;
}

std::vector<std::string> CommandOutputCopy::OutputLines() const {
    std::vector<std::string> result;
    std::istringstream lines(outCopy_.Text());
    // Unlike Reason, this keeps empty lines: "a\n\nb\n" gives three entries, the middle one empty.
    // The final line end adds no fourth.
    for (std::string line; std::getline(lines, line);) result.push_back(line);
    return result;
}

JsonValue OperationDocument(std::string_view command, const audit::AuditRecord& record,
                            const std::vector<std::string>& lines, const JsonValue& auditWritten) {
    // The members are taken from the record's own JSON, so the document and the audit log tell the
    // same facts in the same form.
    const JsonValue facts = audit::AuditJson(record);
    JsonValue members = JsonValue::Object();
    for (const char* key : {"port", "configuration", "image", "firmware", "result", "reason"}) {
        // A fact the record does not have is left out of the document.
        if (const JsonValue* value = facts.Find(key)) members.Add(key, *value);
    }
    JsonValue output = JsonValue::Array();
    for (const std::string& line : lines) output.Push(line);
    members.Add("lines", std::move(output)).Add("audit", auditWritten);
    // A record without an exit status counts as failed, and an empty reason is passed on as none.
    return ResultDocument(command, record.exitStatus.value_or(kExitFailed),
                          record.reason.empty() ? std::nullopt : std::optional(record.reason),
                          members);
}

}  // namespace tessel::cli
