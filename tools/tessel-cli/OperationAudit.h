// What tessel-cli knows of a device operation (update, read, verify, write), for its line in the
// audit log and its --json document.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "audit/AuditRecord.h"
#include "platform/Json.h"
#include "tools/tessel-cli/ResultDocument.h"

namespace tessel::cli {

// Filled in by the command as it learns it; the port stays empty while the command line is not
// understood, and an operation without a port touched no device and is not recorded.
struct OperationFacts {
    audit::Operation operation = audit::Operation::Update;
    std::string port;
    std::optional<std::filesystem::path> folder;    // the configuration folder
    std::optional<audit::ImageDigest> image;        // the image sent, read or compared
    std::optional<std::filesystem::path> firmware;  // the firmware file sent or compared
    std::optional<std::string> pinnedFirmwareSha256;
    std::optional<audit::RegisterWrite> registerWrite;  // write: the register and words sent
    bool verifies = true;                               // update: the parts written are read back
};

audit::ImageDigest DigestOf(const std::vector<std::uint8_t>& bytes);

// The outcome of the operation in one word, by its exit status: "verified" (update; "written"
// without read-back), "read", "matches", then "refused", "usage", "protected", "failed",
// "port_failed", "no_image", "differs".
std::string ResultWord(const OperationFacts& facts, int exitStatus);

// The record of the finished operation. `reason` is what the command told on standard error; it
// is kept only for a failure.
audit::AuditRecord OperationRecord(const OperationFacts& facts, int exitStatus,
                                   const std::string& reason);

// Appends the record to the log (the folder of the default log is made when missing); says on
// standard error when it could not. The "audit" member of the --json document.
platform::JsonValue AppendOperationRecord(const audit::AuditRecord& record,
                                          const OutputOptions& output,
                                          const std::filesystem::path& dataDir);

// A stream buffer that passes everything on and keeps a copy, for the text that a command wrote
// to standard error (the reason of its record) or to standard output (its lines in --json).
class CopyingBuffer : public std::streambuf {
  public:
    // `target` none: the text is only kept.
    explicit CopyingBuffer(std::streambuf* target) : target_(target) {}
    const std::string& Text() const { return copy_; }

  protected:
    int overflow(int c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

  private:
    std::streambuf* target_;
    std::string copy_;
};

// Standard error without the copy: progress goes there, so that it stays out of the reason.
std::ostream& ProgressStream();

// While it lives, what is written to standard error is also kept (progress excepted), and with
// `quietOutput` standard output is only kept, not printed.
class CommandOutputCopy {
  public:
    explicit CommandOutputCopy(bool quietOutput);
    ~CommandOutputCopy();
    CommandOutputCopy(const CommandOutputCopy&) = delete;
    CommandOutputCopy& operator=(const CommandOutputCopy&) = delete;

    // Standard error as written so far, trimmed, its lines joined by blanks.
    std::string Reason() const;
    // The lines standard output would have shown.
    std::vector<std::string> OutputLines() const;

  private:
    std::streambuf* err_;
    std::streambuf* out_;
    CopyingBuffer errCopy_;
    CopyingBuffer outCopy_;
};

// The --json document of the operation: its facts, its outcome, the lines its text would have
// shown and whether its record went into the log.
platform::JsonValue OperationDocument(std::string_view command, const audit::AuditRecord& record,
                                      const std::vector<std::string>& lines,
                                      const platform::JsonValue& auditWritten);

}  // namespace tessel::cli
