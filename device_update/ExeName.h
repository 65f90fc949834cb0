// Executable names of the programs the configurator starts, with the platform's suffix.
#pragma once
#include <filesystem>
#include <string>

#include <QString>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace tessel {

// Suffix of program files on this system.
#ifdef _WIN32
inline constexpr const char* kExecutableSuffix = ".exe";
#else
inline constexpr const char* kExecutableSuffix = "";
#endif

// Full path of the program `baseName` in `folder`, with native separators.
inline QString ExecutablePath(const std::filesystem::path& folder, const std::string& baseName) {
    const auto file = (folder / (baseName + kExecutableSuffix)).make_preferred();
    return QString::fromStdString(platform::PathToUtf8(file));
}

}  // namespace tessel
