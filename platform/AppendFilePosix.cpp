// A line appended to a file with one write() on a descriptor opened with O_APPEND.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/AppendFile.h"

namespace tessel::platform {
namespace {

// Closes the descriptor when it goes.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

std::string SystemReason() {
    return std::strerror(errno);
}

}  // namespace

std::string AppendToFile(const std::filesystem::path& file, std::string_view bytes) {
    // O_NONBLOCK: a pipe in the file's place is refused below instead of waiting for a reader.
    Descriptor log;
    log.fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                    0644);
    if (log.fd < 0) return SystemReason();
    struct stat info {};
    if (::fstat(log.fd, &info) != 0) return SystemReason();
    if (!S_ISREG(info.st_mode)) return "it is no regular file";
    ssize_t written = -1;
    // A signal before anything was written leaves nothing to mix up: the write is made again.
    do {
        written = ::write(log.fd, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    if (written < 0) return SystemReason();
    if (static_cast<std::size_t>(written) != bytes.size()) {
        return "only " + std::to_string(written) + " of " + std::to_string(bytes.size()) +
               " bytes were written (the disk may be full)";
    }
    if (::fdatasync(log.fd) != 0) return SystemReason();
    const int fd = log.fd;
    log.fd = -1;
    if (::close(fd) != 0) return SystemReason();
    return {};
}

}  // namespace tessel::platform
