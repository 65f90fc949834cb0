// Reading a file the programs take as input, whole: only a regular file, and only up to a bound.
#include "platform/InputFile.h"

#include <system_error>

#include "platform/Paths.h"
#include "platform/SystemFile.h"

namespace tessel::platform {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& file) {
    return "\"" + ShownPath(file) + "\"";
}

NotAFileKind KindOf(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory:
            return NotAFileKind::Folder;
        case fs::file_type::fifo:
            return NotAFileKind::Pipe;
        case fs::file_type::character:
            return NotAFileKind::CharacterDevice;
        case fs::file_type::block:
            return NotAFileKind::BlockDevice;
        case fs::file_type::socket:
            return NotAFileKind::Socket;
        default:
            return NotAFileKind::Other;
    }
}

// What a path that is not a regular file is, as the message names it.
const char* Described(fs::file_type type) {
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
            return "something else";
    }
}

// The message: the file, the reason and, where the system refused the file, what to look at.
std::string MessageOf(InputFault fault, const fs::path& file, const std::string& reason) {
    std::string message = "Cannot read " + Quoted(file) + ": " + reason;
    if (!message.ends_with('.')) message += '.';
    if (fault != InputFault::Unreadable) return message;
    return message + " Check that this user may read it and, if it is a link, where it leads.";
}

[[noreturn]] void Refuse(InputFault fault, const fs::path& file, std::string reason,
                         NotAFileKind kind = NotAFileKind::Other) {
    throw InputFileError(fault, file, std::move(reason), kind);
}

// Refuses whatever is not an existing regular file, before it is opened: opening a pipe would
// wait for a writer, and a device would never end.
void RequireRegularFile(const fs::path& file) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) {
        // A link whose target is gone is not a file that was never written.
        std::error_code linkEc;
        if (fs::is_symlink(fs::symlink_status(file, linkEc))) {
            throw InputFileError::LinkToNothing(file, fs::read_symlink(file, linkEc));
        }
        Refuse(InputFault::Missing, file,
               std::make_error_code(std::errc::no_such_file_or_directory).message());
    }
    if (ec) Refuse(InputFault::Unreadable, file, ec.message());
    if (status.type() != fs::file_type::regular) {
        const NotAFileKind kind = KindOf(status.type());
        Refuse(InputFault::NotAFile, file,
               kind == NotAFileKind::Other
                   ? std::string("it is not a regular file.")
                   : std::string("it is ") + Described(status.type()) + ", not a file.",
               kind);
    }
}

constexpr std::size_t kPiece = 64 * 1024;

// Opens a file that RequireRegularFile let through.
void OpenRegularFile(InputHandle& in, const fs::path& file) {
    if (!in.Open(file)) Refuse(InputFault::Unreadable, file, in.Error());
    // Something else may have taken the name since it was looked at.
    if (!in.IsRegularFile()) {
        Refuse(InputFault::NotAFile, file, "it is not a regular file.", NotAFileKind::Other);
    }
}

// Up to `maxBytes` of a file that RequireRegularFile let through.
InputFileStart ReadStart(const fs::path& file, std::size_t maxBytes) {
    InputHandle in;
    OpenRegularFile(in, file);
    InputFileStart start;
    while (start.bytes.size() <= maxBytes) {
        const std::size_t old = start.bytes.size();
        start.bytes.resize(old + kPiece);
        const std::ptrdiff_t got = in.Read(start.bytes.data() + old, kPiece);
        if (got < 0) Refuse(InputFault::Unreadable, file, in.Error());
        start.bytes.resize(old + static_cast<std::size_t>(got));
        if (got == 0) break;  // the end of the file
    }
    start.cut = start.bytes.size() > maxBytes;
    if (start.cut) start.bytes.resize(maxBytes);
    return start;
}

}  // namespace

InputFileError::InputFileError(InputFault fault, fs::path file, std::string reason,
                               NotAFileKind kind)
    : FileError(MessageOf(fault, file, reason)),
      fault_(fault),
      file_(std::move(file)),
      reason_(std::move(reason)),
      kind_(kind) {}

InputFileError InputFileError::LinkToNothing(fs::path file, fs::path target) {
    InputFileError error(InputFault::Unreadable, std::move(file),
                         "it is a link to " + Quoted(target) + ", which does not exist.");
    error.linkTarget_ = std::move(target);
    return error;
}

InputFileError InputFileError::TooLarge(fs::path file, std::size_t bound) {
    InputFileError error(
        InputFault::TooLarge, std::move(file),
        "it is larger than " + SizeText(bound) + ", more than any file read here.");
    error.bound_ = bound;
    return error;
}

std::string SizeText(std::size_t bytes) {
    constexpr std::size_t kMiB = 1024 * 1024;
    if (bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

InputFileStart ReadInputFileStart(const fs::path& file, std::size_t maxBytes) {
    RequireRegularFile(file);
    return ReadStart(file, maxBytes);
}

std::string ReadInputFile(const fs::path& file, std::size_t maxBytes) {
    RequireRegularFile(file);
    std::error_code ec;
    if (const auto size = fs::file_size(file, ec); !ec && size > maxBytes) {
        throw InputFileError::TooLarge(file, maxBytes);
    }
    InputFileStart start = ReadStart(file, maxBytes);
    if (start.cut) throw InputFileError::TooLarge(file, maxBytes);
    return std::move(start.bytes);
}

void ReadInputFilePieces(const fs::path& file,
                         const std::function<void(std::string_view piece)>& take) {
    RequireRegularFile(file);
    InputHandle in;
    OpenRegularFile(in, file);
    std::string piece(kPiece, '\0');
    for (;;) {
        const std::ptrdiff_t got = in.Read(piece.data(), piece.size());
        if (got < 0) Refuse(InputFault::Unreadable, file, in.Error());
        if (got == 0) return;
        take(std::string_view(piece.data(), static_cast<std::size_t>(got)));
    }
}

}  // namespace tessel::platform
