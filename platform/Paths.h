// Paths as the configurator handles them: UTF-8 names and back, and the check that a name is one
// plain path component (what keeps a configuration name from leaving its folder).
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace tessel::platform {

// UTF-8 text of a path and back: the configurator keeps names as UTF-8 strings.
std::string PathToUtf8(const std::filesystem::path& p);
std::filesystem::path PathFromUtf8(std::string_view utf8);

// The UTF-8 text of a path as the user reads it, with the system's own separators (folders from
// Qt's standard locations come with forward slashes on Windows too).
std::string ShownPath(const std::filesystem::path& p);

// True when the name can stand as one plain folder or file name: not empty, not "." or "..",
// no separator, none of < > : " / \ | ? * and no control characters (the names that the Windows
// file system refuses). Trailing blanks are allowed, except on Windows, which drops blanks and
// periods at the end of a name.
bool IsPlainPathComponent(std::string_view name);

// True when something exists at the path; a path that cannot even be looked at counts as missing.
bool FileExists(const std::filesystem::path& file);

// What keeps a path from being read as a file, in words to follow its name: "does not exist",
// "is a folder, not a file", "is a pipe (FIFO), not a file", "is a device, not a file", "is a
// socket, not a file", or "cannot be looked at: " and the system's reason. Empty for a regular
// file, also one reached through a link.
std::string NotAFile(const std::filesystem::path& file);

}  // namespace tessel::platform
