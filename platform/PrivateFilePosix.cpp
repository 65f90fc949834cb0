// Files of this program's own on POSIX systems: open with O_EXCL and O_NOFOLLOW, mode 0600.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/PrivateFile.h"
#include "platform/SystemFile.h"

namespace tessel::platform {

PrivateFile::Outcome PrivateFile::Create(const std::filesystem::path& path) {
    // A file still open is let go first and stays on disk. If the open below then fails, the
    // object is left closed while path_ still names the earlier file.
    Close();
    // O_EXCL refuses any existing name, a link included; O_NOFOLLOW says so once more.
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        // Copied at once, because strerror and the assignment to error_ may change errno, and the
        // choice of outcome still depends on it.
        const int error = errno;
        error_ = std::strerror(error);
        return error == EEXIST || error == ELOOP ? Outcome::NameTaken : Outcome::Refused;
    }
    handle_ = fd;
    path_ = path;
    return Outcome::Created;
}

bool PrivateFile::Reserve(std::uint64_t bytes) {
    // The C library writes the zeros itself where the file system has no call for it.
    const int failed =
        bytes == 0 ? 0 : ::posix_fallocate(static_cast<int>(handle_), 0, static_cast<off_t>(bytes));
    // posix_fallocate returns its error number instead of setting errno. It rejects a length of 0
    // with EINVAL, which is why zero bytes skip the call and count as success.
    if (failed != 0) {
        error_ = std::strerror(failed);
        return false;
    }
    return Rewind();
}

bool PrivateFile::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(static_cast<int>(handle_), bytes.data(), bytes.size());
        // Interrupted by a signal before any byte went out, so the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error_ = std::strerror(errno);
            return false;
        }
        // One call may take fewer bytes than asked: if 4 of 10 are written, the loop goes on with
        // the last 6.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool PrivateFile::Rewind() {
    // Reads and writes share one file position, so a Read straight after a Write would start where
    // the writing ended.
    if (::lseek(static_cast<int>(handle_), 0, SEEK_SET) == 0) return true;
    error_ = std::strerror(errno);
    return false;
}

std::ptrdiff_t PrivateFile::Read(char* into, std::size_t room) {
    return ReadFromHandle(handle_, into, room, error_);
}

void PrivateFile::Remove() {
    // After Close nothing is deleted here, although path_ still names the file.
    if (!IsOpen()) return;
    ::unlink(path_.c_str());
    Close();
}

void PrivateFile::Close() {
    if (!IsOpen()) return;
    ::close(static_cast<int>(handle_));
    // Makes a second Close, such as the destructor's after Remove, do nothing; the descriptor
    // number may belong to another file by then.
    handle_ = kNoHandle;
}

std::filesystem::path CreatePrivateFolder(const std::filesystem::path& parent,
                                          const std::string& prefix, std::string& error) {
    const std::string pattern = (parent / (prefix + "XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so it needs a writable copy ending in a null
    // character.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {  // mode 0700
        error = std::strerror(errno);
        return {};
    }
    return name.data();
}

unsigned long ProcessId() {
    return static_cast<unsigned long>(::getpid());
}

}  // namespace tessel::platform
