// A file that appears under its name only when it is complete (read-back files).
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/SystemFile.h"

#include "serial_updater/ReadSink.h"

// A file that is filled piece by piece and appears under its name only once it is complete:
// the pieces go to "<name>.part" in the same folder, which is flushed to disk and renamed over
// the name on Commit, and removed on Discard (or when the object goes away uncommitted).
namespace updater {

class StagedFile final : public ReadSink {
  public:
    StagedFile() = default;
    ~StagedFile() override { Discard(); }
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Starts a new file for target; false when the part file cannot be created.
    bool Create(const std::filesystem::path& target);
    bool IsOpen() const { return file_.IsOpen(); }
    // Appends bytes; false on a write error.
    bool Append(const std::uint8_t* bytes, std::size_t count) override;
    // Flushes, closes and renames the part file over the target; false (and nothing left) when
    // any of it fails.
    bool Commit();
    // Closes and removes the part file, if there is one.
    void Discard();
    // A whole transfer is committed, any other discarded.
    bool End(bool whole) override;

  private:
    tessel::platform::NewFile file_;
    std::filesystem::path target_;
    std::filesystem::path part_;
};

}  // namespace updater
