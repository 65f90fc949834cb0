// Reading whole files and replacing them atomically (temporary file, flush, rename).
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tessel::platform {
namespace {

std::string Describe(const std::filesystem::path& p, const char* what, int err) {
    return std::string("Cannot ") + what + " \"" + PathToUtf8(p) + "\": " + std::strerror(err);
}

std::filesystem::path TempNameBeside(const std::filesystem::path& target) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    auto name = target.filename();
    name += ".tmp" + std::to_string(rng() % 1000000000ULL);
    return target.parent_path() / name;
}

#ifndef _WIN32
// Writes all bytes to fd; returns 0 or the errno of the failure.
int WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}
#endif

}  // namespace

#ifndef _WIN32
void WriteFileAtomic(const std::filesystem::path& target, std::string_view bytes) {
    const auto temp = TempNameBeside(target);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw FileError(Describe(target, "write", errno));
    int err = WriteAll(fd, bytes);
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && std::rename(temp.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        throw FileError(Describe(target, "write", err));
    }
}
#else
void WriteFileAtomic(const std::filesystem::path& target, std::string_view bytes) {
    const auto temp = TempNameBeside(target);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            throw FileError(Describe(target, "write", errno));
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        throw FileError("Cannot write \"" + PathToUtf8(target) + "\": " + ec.message());
    }
}
#endif

std::string ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw FileError(Describe(file, "read", errno));
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw FileError(Describe(file, "read", errno));
    return data;
}

}  // namespace tessel::platform
