// Files through POSIX calls: reading without waiting, exclusive creation, fsync, rename.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/SystemFile.h"

namespace tessel::platform {

// Reads, creates and replaces files through descriptors kept in handle_, where kNoHandle marks a
// closed object. The text of a failure is taken from errno before any later call can change it. A
// new file goes through Create, then Write as often as needed, then SyncAndClose, after which
// ReplaceFile can move it to its final name. Questions about a path, such as WhyNotReadable, are
// answered without opening the file.
bool InputHandle::Open(const std::filesystem::path& path) {
    Close();
    // Without O_NONBLOCK a pipe would wait for a writer; a regular file reads as ever with it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error_ = std::strerror(errno);
        return false;
    }
    handle_ = fd;
    return true;
}

// The open descriptor is asked, not the path, so the answer holds even if the name has since
// passed to another file.
bool InputHandle::IsRegularFile() const {
    struct stat info {};
    return handle_ != kNoHandle && ::fstat(static_cast<int>(handle_), &info) == 0 &&
           S_ISREG(info.st_mode);
}

std::ptrdiff_t ReadFromHandle(std::intptr_t handle, char* into, std::size_t count,
                              std::string& error) {
    for (;;) {
        const ssize_t n = ::read(static_cast<int>(handle), into, count);
        // Zero means the end of the file, and fewer bytes than asked for is no error.
        if (n >= 0) return n;
        if (errno != EINTR) {
            error = std::strerror(errno);
            return -1;
        }
    }
}

std::ptrdiff_t InputHandle::Read(char* into, std::size_t count) {
    return ReadFromHandle(handle_, into, count, error_);
}

void InputHandle::Close() {
    if (handle_ == kNoHandle) return;
    ::close(static_cast<int>(handle_));
    handle_ = kNoHandle;
}

bool NewFile::Fail() {
    error_ = std::strerror(errno);
    return false;
}

bool NewFile::Create(const std::filesystem::path& path, std::optional<std::uint32_t> permissions) {
    Close();
    // O_EXCL makes this fail when the name is taken, so an existing file is never overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return Fail();
    handle_ = fd;
    // Set apart from open, which the umask would narrow.
    if (permissions && ::fchmod(fd, static_cast<mode_t>(*permissions)) != 0) {
        // The reason is saved first, since closing and unlinking may change errno.
        Fail();
        Close();
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

bool NewFile::Write(std::string_view bytes) {
    if (!IsOpen()) {
        error_ = std::strerror(EBADF);
        return false;
    }
    const int fd = static_cast<int>(handle_);
    // The system may take only part of the bytes: of 10 offered and 4 taken, the other 6 go out in
    // the next round.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail();
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool NewFile::SyncAndClose() {
    if (!IsOpen()) {
        error_ = std::strerror(EBADF);
        return false;
    }
    const int fd = static_cast<int>(handle_);
    // Cleared before the calls below, so that a later Close cannot hit a descriptor number that
    // has been reused.
    handle_ = kNoHandle;
    bool ok = ::fsync(fd) == 0 || Fail();
    // The descriptor is closed even after a failed fsync, but the first failure keeps its message.
    if (::close(fd) != 0 && ok) ok = Fail();
    return ok;
}

void NewFile::Close() {
    if (!IsOpen()) return;
    ::close(static_cast<int>(handle_));
    handle_ = kNoHandle;
}

std::string ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    // An existing target is replaced in one step; both names must be on the same file system.
    if (std::rename(from.c_str(), to.c_str()) != 0) return std::strerror(errno);
    return {};
}

std::optional<std::uint32_t> PermissionsOf(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    // The file type and the set-ID and sticky bits are dropped: 0100644 becomes 0644.
    return info.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
}

bool IsReadOnlyFile(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // Root may write into any file, so the bits are asked too.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    // Other failures, such as a file that has just vanished, do not count as read-only.
    return ::access(file.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS);
}

void RemoveFileNow(const std::filesystem::path::value_type* path) noexcept {
    ::unlink(path);
}

bool MayCreateFilesIn(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

namespace {

// Empty when `file` is a regular file this user has `access` to, else the system's reason.
std::string WhyNoAccess(const std::filesystem::path& file, int access) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::strerror(errno);
    // Needed for X_OK, which a folder would pass because there the bit means search.
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(st.st_mode)) return std::strerror(EINVAL);
    // AT_EACCESS asks for the effective user, by whom a real open or start is judged.
    if (::faccessat(AT_FDCWD, file.c_str(), access, AT_EACCESS) != 0) return std::strerror(errno);
    return {};
}

}  // namespace

std::string WhyNotReadable(const std::filesystem::path& file) {
    return WhyNoAccess(file, R_OK);
}

std::string WhyNotRunnable(const std::filesystem::path& program) {
    return WhyNoAccess(program, X_OK);
}

}  // namespace tessel::platform
