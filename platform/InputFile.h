// Reading a file the programs take as input, whole: only a regular file, and only up to a bound.
#pragma once
// Every XML file (the project files, the settings, the maker settings) is read through here, so a
// name that leads to a pipe, a device or a folder is refused at once with a message that names
// it, instead of blocking the window or filling the memory.
#include <cstddef>
#include <filesystem>
#include <string>

namespace tessel::platform {

// The largest file read whole: far more than any of the programs' own files ever hold.
inline constexpr std::size_t kMaxInputFileBytes = 16 * 1024 * 1024;

// The bytes of `file`, which must be a regular file (a link to one counts) of at most `maxBytes`.
// Throws FileError (platform/AtomicFile.h) naming the file: when it does not exist or cannot be
// read (with the system's reason), when it is something other than a regular file (saying what
// it is), and when it is larger than `maxBytes`. Reading stops one piece past the bound, so a file
// that grows while it is read costs no more than that.
std::string ReadInputFile(const std::filesystem::path& file,
                          std::size_t maxBytes = kMaxInputFileBytes);

}  // namespace tessel::platform
