// A project file that cannot be used, kept beside the new one when a dialog starts over.
#pragma once
// Set Communication and Set Access offer to start again from their defaults when ParGen.xml or
// sdo.xml is there but cannot be used. Nothing of the old file is lost: when the new one is
// saved, the old one is renamed beside it first, to "<name>.unreadable-<date>-<time>" (local
// time, YYYYMMDD-HHMMSS; "-2", "-3", ... after it when that name is taken).
#include <chrono>
#include <filesystem>

#include "project/Configuration.h"

namespace tessel::project {

// The name the file gets beside itself at `now`, before a free one is looked for.
std::filesystem::path UnreadableName(const std::filesystem::path& file,
                                     std::chrono::system_clock::time_point now);

// Renames `file` to a free unreadable name beside it and gives that name; nothing (an empty path)
// when there is no file to rename. Throws platform::FileError naming the file and the system's
// reason when the rename fails; the file then stays where it was.
std::filesystem::path SetAsideUnreadable(const std::filesystem::path& file,
                                         std::chrono::system_clock::time_point now);

// The configuration with the files of `which` taken as missing, whatever reading them gave: what
// a dialog that starts over from its defaults reads.
Configuration AsMissing(Configuration config, ConfigurationFiles which);

}  // namespace tessel::project
