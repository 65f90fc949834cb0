// Files through the system's own calls: a file opened for reading without waiting, a new file that
// must not exist yet, a flush down to the disk, and a rename that replaces the old file in one
// step.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// One file per system holds the calls: SystemFilePosix.cpp (open, fsync, rename) and
// SystemFileWin32.cpp (CreateFileW, FlushFileBuffers, MoveFileExW). Paths go to the system whole
// (UTF-16 on Windows), never through a narrow code page.
namespace tessel::platform {

// Reads up to `count` bytes from an open descriptor (or Windows file handle) into `into`: the
// number read, 0 at the end of the file, -1 on an error (its reason in `error`).
std::ptrdiff_t ReadFromHandle(std::intptr_t handle, char* into, std::size_t count,
                              std::string& error);

// A file opened for reading only; closed when the object goes.
class InputHandle {
  public:
    InputHandle() = default;
    ~InputHandle() { Close(); }
    InputHandle(const InputHandle&) = delete;
    InputHandle& operator=(const InputHandle&) = delete;

    // Opens an existing `path` for reading, without waiting: a pipe that something put in the
    // file's place between a look at its kind and the opening does not wait for a writer. False
    // when it cannot be opened (Error says why).
    bool Open(const std::filesystem::path& path);
    // True when what is open is a regular file: no folder, pipe, device or socket.
    bool IsRegularFile() const;
    // Reads up to `count` bytes into `into`: the number read, 0 at the end of the file, -1 on an
    // error (Error says why).
    std::ptrdiff_t Read(char* into, std::size_t count);
    void Close();
    const std::string& Error() const { return error_; }

  private:
    static constexpr std::intptr_t kNoHandle = -1;
    std::intptr_t handle_ = kNoHandle;  // a descriptor, or a Windows file handle
    std::string error_;
};

// A file created for writing; closed, and left where it is, when the object goes.
class NewFile {
  public:
    NewFile() = default;
    ~NewFile() { Close(); }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Creates `path` for writing, readable by everybody and writable by its owner where the
    // system has such modes, or with `permissions` (PermissionsOf) before anything is written
    // into it. False when anything already has that name or the file cannot be created (Error
    // says why); an existing file is never opened or touched.
    bool Create(const std::filesystem::path& path,
                std::optional<std::uint32_t> permissions = std::nullopt);
    bool IsOpen() const { return handle_ != kNoHandle; }
    // Writes all bytes; false on error or when not open.
    bool Write(std::string_view bytes);
    // Flushes what was written down to the disk and closes the file; false when either fails
    // (the file is closed in any case).
    bool SyncAndClose();
    // Closes without waiting for the disk.
    void Close();
    // The system's reason for the last failure.
    const std::string& Error() const { return error_; }

  private:
    static constexpr std::intptr_t kNoHandle = -1;
    bool Fail();

    std::intptr_t handle_ = kNoHandle;  // a descriptor, or a Windows file handle
    std::string error_;
};

// Renames `from` over `to`, so that `to` names either its old file or the new one, never
// neither; the rename reaches the disk before this returns where the system can promise that.
// Empty when it succeeded, else the system's reason.
std::string ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

// True when this user can create files in `folder` (it exists and is writable for them).
bool MayCreateFilesIn(const std::filesystem::path& folder);

// Who may read and write an existing file (its permission bits), for a file that replaces it;
// nothing when there is no such file or the system has no such bits.
std::optional<std::uint32_t> PermissionsOf(const std::filesystem::path& file);

// True when an existing file may not be written into: by this user, or by anybody (no write
// permission bit, or the read-only attribute).
bool IsReadOnlyFile(const std::filesystem::path& file);

// Why this user cannot read `file` (links followed), in the system's words ("No such file or
// directory", "Permission denied", "Is a directory"); empty when it is a file they may read.
std::string WhyNotReadable(const std::filesystem::path& file);
// Why the system would not start `program` for this user, in the system's words; empty when it
// is a file they may run (on Windows: a file that is there; the start itself tells the rest).
std::string WhyNotRunnable(const std::filesystem::path& program);

// Removes a file by its name in the system's own form, as a signal handler may: no allocation,
// no lock, no error reported.
void RemoveFileNow(const std::filesystem::path::value_type* path) noexcept;

}  // namespace tessel::platform
