// A line appended to a file that several programs append to at once: one write per line, the
// file opened for appending, so that no reader ever sees two lines mixed.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// One file per system: AppendFilePosix.cpp (O_APPEND, fdatasync) and AppendFileWin32.cpp
// (FILE_APPEND_DATA, FlushFileBuffers).
namespace tessel::platform {

// Appends `bytes` (a whole line with its line end) to `file`, creating the file when it is not
// there, in one write, and waits until the bytes are on the disk. Every writer that appends this
// way to a local file adds its line whole after the others'. A name that is not a regular file (a
// folder, a pipe, a device) is refused without waiting. Empty when the line was appended, else
// why not in the system's words; a write that ended short says how many bytes went in.
std::string AppendToFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace tessel::platform
