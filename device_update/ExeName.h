// Executable names of the programs the configurator starts, with the platform's suffix.
#pragma once
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <QString>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/ThisProgram.h"

namespace tessel {

// Full path of the program `baseName` in `folder`, with native separators.
inline QString ExecutablePath(const std::filesystem::path& folder, const std::string& baseName) {
    const auto file = (folder / (baseName + platform::ExecutableSuffix())).make_preferred();
    return QString::fromStdString(platform::PathToUtf8(file));
}

// The program `baseName` in the first of the folders that holds it as a file; when none does,
// its path in the first folder (starting it then fails as for any missing program).
inline QString FindProgram(const std::vector<std::filesystem::path>& folders,
                           const std::string& baseName) {
    for (const auto& folder : folders) {
        std::error_code ec;
        const auto file = folder / (baseName + platform::ExecutableSuffix());
        if (std::filesystem::is_regular_file(file, ec)) return ExecutablePath(folder, baseName);
    }
    return ExecutablePath(folders.empty() ? std::filesystem::path() : folders.front(), baseName);
}

}  // namespace tessel
