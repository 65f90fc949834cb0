// Reading a file the programs take as input, whole: only a regular file, and only up to a bound.
#include "platform/InputFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace tessel::platform {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& file) {
    return "\"" + PathToUtf8(file) + "\"";
}

// What a path that is not a regular file is, as the message names it.
const char* KindOf(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory:
            return "a folder";
        case fs::file_type::fifo:
            return "a pipe (FIFO)";
        case fs::file_type::character:
            return "a character device";
        case fs::file_type::block:
            return "a block device";
        case fs::file_type::socket:
            return "a socket";
        default:
            return "not a regular file";
    }
}

std::string SizeText(std::size_t bytes) {
    constexpr std::size_t kMiB = 1024 * 1024;
    if (bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

[[noreturn]] void Refuse(const fs::path& file, const std::string& reason) {
    throw FileError("Cannot read " + Quoted(file) + ": " + reason);
}

[[noreturn]] void TooLarge(const fs::path& file, std::size_t maxBytes) {
    Refuse(file, "it is larger than " + SizeText(maxBytes) + ", more than any file read here.");
}

}  // namespace

std::string ReadInputFile(const fs::path& file, std::size_t maxBytes) {
    // The kind is looked at before opening: opening a pipe would wait for a writer.
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) {
        Refuse(file, std::make_error_code(std::errc::no_such_file_or_directory).message());
    }
    if (ec) Refuse(file, ec.message());
    if (status.type() != fs::file_type::regular) {
        Refuse(file, std::string("it is ") + KindOf(status.type()) + ", not a file.");
    }
    if (const auto size = fs::file_size(file, ec); !ec && size > maxBytes) {
        TooLarge(file, maxBytes);
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) Refuse(file, std::strerror(errno));
    std::string bytes;
    constexpr std::size_t kPiece = 64 * 1024;
    while (bytes.size() <= maxBytes) {
        const std::size_t old = bytes.size();
        bytes.resize(old + kPiece);
        in.read(bytes.data() + old, static_cast<std::streamsize>(kPiece));
        bytes.resize(old + static_cast<std::size_t>(in.gcount()));
        if (in.bad()) Refuse(file, std::strerror(errno));
        if (!in) break;  // the end of the file
    }
    if (bytes.size() > maxBytes) TooLarge(file, maxBytes);
    return bytes;
}

}  // namespace tessel::platform
