// What every tessel-cli command shares: exit statuses and the check of a configuration folder.
#pragma once
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/InputFile.h"
#include "platform/Paths.h"

namespace tessel::cli {

inline constexpr int kExitOk = 0;      // done
inline constexpr int kExitFailed = 1;  // refused or failed; the reason is on standard error
inline constexpr int kExitUsage = 2;   // unknown command or missing arguments

// A command line that a command cannot take; the text says why.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A command that ends before its result with this exit status; the text says why, and goes to
// standard error (with --json also into the result document).
class CommandFailure : public std::runtime_error {
  public:
    CommandFailure(int status, const std::string& what)
        : std::runtime_error(what), status_(status) {}
    int Status() const { return status_; }

  private:
    int status_;
};

// Throws platform::FileError naming the folder when it is not an existing folder, with what
// stands there instead or why it cannot be looked at (a name too long for the system).
inline void RequireConfigurationFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    const auto type = std::filesystem::status(dir, ec).type();
    if (type == std::filesystem::file_type::directory) return;
    const std::string named = "The configuration folder \"" + platform::PathToUtf8(dir) + "\" ";
    if (type == std::filesystem::file_type::not_found) {
        throw platform::FileError(named + "does not exist.");
    }
    if (ec) throw platform::FileError(named + "cannot be looked at: " + ec.message() + ".");
    throw platform::FileError(named + "is no folder.");
}

// The file's first `limit` bytes at most, so that a huge file is not read whole only to be
// refused for its size. Throws platform::InputFileError (platform/InputFile.h) when it is missing,
// cannot be read or is no file (a pipe, a device, a folder: named at once, never waited on).
inline std::vector<std::uint8_t> ReadFileUpTo(const std::filesystem::path& file,
                                              std::size_t limit) {
    const std::string bytes = platform::ReadInputFileStart(file, limit).bytes;
    return {bytes.begin(), bytes.end()};
}

}  // namespace tessel::cli
