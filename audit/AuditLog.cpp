// The audit log: one JSON line per device operation, appended, and read back.
#include "audit/AuditLog.h"

#include <cstdlib>
#include <system_error>

#include "platform/AppendFile.h"
#include "platform/AsciiText.h"
#include "platform/InputFile.h"
#include "platform/Paths.h"

namespace tessel::audit {
namespace {

namespace fs = std::filesystem;

// Splits the pieces of the log into lines and hands each whole line on; a line longer than
// kMaxAuditLine is told as such and skipped up to its end.
class LineSplitter {
  public:
    explicit LineSplitter(AuditLogContents& contents, const AuditFilter& filter)
        : contents_(contents), filter_(filter) {}

    void Take(std::string_view piece) {
        while (!piece.empty()) {
            const std::size_t end = piece.find('\n');
            const std::string_view part = piece.substr(0, end);
            if (!tooLong_) {
                if (line_.size() + part.size() > kMaxAuditLine) {
                    tooLong_ = true;
                    line_.clear();
                } else {
                    line_.append(part);
                }
            }
            if (end == std::string_view::npos) return;
            EndLine();
            piece.remove_prefix(end + 1);
        }
    }

    // The last line, when the log does not end in a line end (a write cut short).
    void Finish() {
        if (!line_.empty() || tooLong_) EndLine();
    }

  private:
    void EndLine() {
        ++number_;
        if (tooLong_) {
            contents_.problems.push_back(
                {number_, "the line is longer than " + platform::SizeText(kMaxAuditLine)});
        } else {
            Record(line_);
        }
        line_.clear();
        tooLong_ = false;
    }

    void Record(std::string_view line) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) return;
        try {
            AuditEntry entry{number_, {}, platform::ParseJson(line)};
            entry.record = AuditRecordOf(entry.json);
            if (Matches(entry.record, filter_)) contents_.entries.push_back(std::move(entry));
        } catch (const platform::JsonParseError& e) {
            contents_.problems.push_back({number_, std::string("no JSON (") + e.what() + ")"});
        } catch (const AuditFormatError& e) {
            contents_.problems.push_back({number_, std::string("no audit record: ") + e.what()});
        }
    }

    AuditLogContents& contents_;
    const AuditFilter& filter_;
    std::string line_;
    bool tooLong_ = false;
    std::size_t number_ = 0;
};

// The same folder: the same absolute path, or the same folder on the disk under another name (a
// link, the letter case on Windows). Only names that could be the same are looked at on the disk.
bool SameFolder(const std::string& recorded, const fs::path& wanted) {
    const fs::path recordedPath = platform::PathFromUtf8(recorded);
    if (recordedPath == wanted) return true;
    if (platform::UpperAscii(platform::PathToUtf8(recordedPath.filename())) !=
        platform::UpperAscii(platform::PathToUtf8(wanted.filename())))
        return false;
    std::error_code ec;
    return fs::equivalent(recordedPath, wanted, ec);
}

}  // namespace

fs::path AuditLogPath(const std::optional<fs::path>& option, const fs::path& dataDir) {
    if (option) return *option;
    if (const char* named = std::getenv(kAuditLogVariable); named && *named)
        return platform::PathFromUtf8(named);
    return dataDir / kAuditLogName;
}

std::string AppendAuditRecord(const fs::path& log, const AuditRecord& record, bool createFolder) {
    if (createFolder && log.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(log.parent_path(), ec);
        if (ec) return "its folder cannot be made: " + ec.message();
    }
    return platform::AppendToFile(log, platform::JsonText(AuditJson(record)) + "\n");
}

std::string AuditWarning(const fs::path& log, const std::string& reason) {
    return "the audit log \"" + platform::PathToUtf8(log) + "\" was not written: " + reason +
           "; the operation's result stands as shown";
}

bool Matches(const AuditRecord& record, const AuditFilter& filter) {
    if (filter.since && record.time < *filter.since) return false;
    if (filter.port && record.port != *filter.port) return false;
    if (filter.configurationFolder) {
        if (!record.configuration) return false;
        const fs::path wanted = fs::absolute(*filter.configurationFolder).lexically_normal();
        if (!SameFolder(record.configuration->folder, wanted)) return false;
    }
    return true;
}

AuditLogContents ReadAuditLog(const fs::path& log, const AuditFilter& filter) {
    AuditLogContents contents;
    std::error_code ec;
    if (fs::symlink_status(log, ec).type() == fs::file_type::not_found) {
        contents.missing = true;
        return contents;
    }
    LineSplitter lines(contents, filter);
    platform::ReadInputFilePieces(log, [&](std::string_view piece) { lines.Take(piece); });
    lines.Finish();
    return contents;
}

}  // namespace tessel::audit
