// Files of this program's own: created new under a name nobody holds, for this user alone, and
// read back through the handle they were written with; and private folders to put them in.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// One file per system holds the calls: PrivateFilePosix.cpp and PrivateFileWin32.cpp.
namespace tessel::platform {

// A new file for reading and writing through one handle. It is created only when nothing has
// its name yet: an existing file, a folder or a link of that name (a link is never followed)
// leaves the name taken. Only its owner may read or write it (mode 0600 where files have modes),
// and since it is read back through the handle it was written with, what is read is what was
// written, whatever happens to the name meanwhile.
class PrivateFile {
  public:
    enum class Outcome {
        Created,
        NameTaken,  // something already has the name: try another
        Refused,    // the folder does not allow it (missing, read-only, full); Error says why
    };

    PrivateFile() = default;
    ~PrivateFile() { Close(); }
    PrivateFile(const PrivateFile&) = delete;
    PrivateFile& operator=(const PrivateFile&) = delete;

    Outcome Create(const std::filesystem::path& path);
    bool IsOpen() const { return handle_ != kNoHandle; }
    const std::filesystem::path& Path() const { return path_; }
    // Makes room on the disk for `bytes` bytes before anything is written, so that a disk that
    // is full or short of room says so now: the file is then that long (zeros) and the next Write
    // goes to its start. False (Error says why) when the room cannot be had.
    bool Reserve(std::uint64_t bytes);
    // Writes all bytes where the last write ended; false on error.
    bool Write(std::string_view bytes);
    // The next Read starts at the first byte again; false on error.
    bool Rewind();
    // Up to `room` bytes from where the last read ended: the count, 0 at the end, -1 on error.
    std::ptrdiff_t Read(char* into, std::size_t room);
    // Closes the file and removes it.
    void Remove();
    // Closes the file and leaves it where it is.
    void Close();
    // The system's reason for the last failure.
    const std::string& Error() const { return error_; }

  private:
    static constexpr std::intptr_t kNoHandle = -1;

    std::intptr_t handle_ = kNoHandle;  // a descriptor, or a Windows file handle
    std::filesystem::path path_;
    std::string error_;
};

// Creates a new folder below `parent`, named `prefix` and a random part, that only this user may
// open. Empty (and the system's reason in `error`) when it cannot be created.
std::filesystem::path CreatePrivateFolder(const std::filesystem::path& parent,
                                          const std::string& prefix, std::string& error);

// The id of this process: part of names that programs running at once must not share.
unsigned long ProcessId();

// Why this user cannot create files in `folder`, tried by creating one there and removing it
// again; a folder that does not exist yet is judged by the nearest one above it that does, where
// it would be made. Empty when files can be created.
std::string FolderWriteProblem(const std::filesystem::path& folder);

}  // namespace tessel::platform
