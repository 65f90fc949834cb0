// Reading a file the programs take as input, whole: only a regular file, and only up to a bound.
#pragma once
// Every file the programs read is read through here (the XML files, the CSV files, the language
// files, the flag pictures, the images that tessel-cli decodes and compares), so a name that leads
// to a pipe, a device or a folder is refused at once with a message that names it, instead of
// blocking the window or filling the memory. What went wrong is a value: a missing file is told
// apart from one that is there but cannot be read, so that no caller mistakes a link loop or a
// refused permission for a file that was never written.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/AtomicFile.h"

namespace tessel::platform {

// The largest file read whole: far more than any of the programs' own files ever hold.
inline constexpr std::size_t kMaxInputFileBytes = 16 * 1024 * 1024;

// A size as messages give it: "16 MiB", or "10 bytes" where it is no whole number of MiB.
std::string SizeText(std::size_t bytes);

// Why a file could not be read.
enum class InputFault {
    Missing,     // nothing has that name (a folder on the way that is missing too)
    Unreadable,  // the system refuses it: a link loop, no permission, an input or output error,
                 // or a link that leads nowhere; the reason is the system's
    NotAFile,    // a folder, a pipe, a device or a socket stands there
    TooLarge,    // larger than the bound
};

// What kind of thing stands where a file was wanted (InputFault::NotAFile).
enum class NotAFileKind { Folder, Pipe, CharacterDevice, BlockDevice, Socket, Other };

// A file that could not be read. The message names the file: "Cannot read "F": reason".
class InputFileError : public FileError {
  public:
    InputFileError(InputFault fault, std::filesystem::path file, std::string reason,
                   NotAFileKind kind = NotAFileKind::Other);
    // A link that leads nowhere (InputFault::Unreadable).
    static InputFileError LinkToNothing(std::filesystem::path file, std::filesystem::path target);
    // A file larger than `bound` bytes (InputFault::TooLarge).
    static InputFileError TooLarge(std::filesystem::path file, std::size_t bound);
    InputFault Fault() const noexcept { return fault_; }
    const std::filesystem::path& File() const noexcept { return file_; }
    // The part of the message after the file's name: the system's reason, or what stands there.
    const std::string& Reason() const noexcept { return reason_; }
    // For NotAFile: what stands there.
    NotAFileKind Kind() const noexcept { return kind_; }
    // Where a link that leads nowhere points; empty otherwise.
    const std::filesystem::path& LinkTarget() const noexcept { return linkTarget_; }
    // For TooLarge: the bound in bytes.
    std::size_t Bound() const noexcept { return bound_; }

  private:
    InputFault fault_;
    std::filesystem::path file_;
    std::string reason_;
    NotAFileKind kind_;
    std::filesystem::path linkTarget_;
    std::size_t bound_ = 0;
};

// The bytes of `file`, which must be a regular file (a link to one counts) of at most `maxBytes`.
// Throws InputFileError: when it does not exist, cannot be read (with the system's reason), is
// something other than a regular file (saying what it is) or is larger than `maxBytes`. Reading
// stops one piece past the bound, so a file that grows while it is read costs no more than that.
std::string ReadInputFile(const std::filesystem::path& file,
                          std::size_t maxBytes = kMaxInputFileBytes);

// The first `maxBytes` bytes of `file` at most, and whether more followed, for readers that take
// the start of a longer file (language files) or judge a file by one byte past its largest size.
// The same refusals as ReadInputFile, but for the size.
struct InputFileStart {
    std::string bytes;
    bool cut = false;  // the file holds more than `bytes`
};
InputFileStart ReadInputFileStart(const std::filesystem::path& file, std::size_t maxBytes);

// The bytes of `file` piece by piece, for a file that grows without a bound of its own (the audit
// log): `take` gets each piece as it is read, so memory does not grow with the file. The same
// refusals as ReadInputFile but for the size.
void ReadInputFilePieces(const std::filesystem::path& file,
                         const std::function<void(std::string_view piece)>& take);

}  // namespace tessel::platform
