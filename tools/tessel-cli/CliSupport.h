// What every tessel-cli command shares: exit statuses and the check of a configuration folder.
#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/AtomicFile.h"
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

// Throws platform::FileError naming the folder when it is not an existing folder.
inline void RequireConfigurationFolder(const std::filesystem::path& dir) {
    if (!std::filesystem::is_directory(dir)) {
        throw platform::FileError("The configuration folder \"" + platform::PathToUtf8(dir) +
                                  "\" does not exist.");
    }
}

}  // namespace tessel::cli
