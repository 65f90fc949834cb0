// Replacing files atomically (temporary file, flush, rename).
#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tessel::platform {

// A file could not be read or written; the message names the path and the system's reason.
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A file that could not be written: the message names it and gives the system's reason.
class WriteError : public FileError {
  public:
    WriteError(std::filesystem::path file, std::string reason);
    const std::filesystem::path& File() const noexcept { return file_; }
    // The system's reason ("Permission denied", "the file is read-only").
    const std::string& Reason() const noexcept { return reason_; }

  private:
    std::filesystem::path file_;
    std::string reason_;
};

// Writes bytes to a temporary file in the target's folder, flushes it to disk and renames it over
// the target, so a reader sees either the old file whole or the new one whole. A file that is
// replaced keeps its permissions; a read-only one is not replaced. Throws WriteError; the
// temporary file is gone on every failure.
void WriteFileAtomic(const std::filesystem::path& target, std::string_view bytes);

// Removes the temporary files of the writes under way, as a signal handler may (no allocation,
// no lock): for a program that a stop signal ends (StopSignals.h).
void RemoveTemporaryFilesUnderWay() noexcept;

}  // namespace tessel::platform
