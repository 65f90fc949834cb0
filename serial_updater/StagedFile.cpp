// A file that appears under its name only when it is complete (read-back files).
#include "serial_updater/StagedFile.h"

#include <string_view>
#include <system_error>

namespace updater {

bool StagedFile::Create(const std::filesystem::path& target) {
    Discard();
    target_ = target;
    part_ = target;
    part_ += ".part";
    // A part file left by a run that was killed is this program's own: start it afresh.
    std::error_code ignored;
    std::filesystem::remove(part_, ignored);
    return file_.Create(part_);
}

bool StagedFile::Append(const std::uint8_t* bytes, std::size_t count) {
    return file_.Write(std::string_view(reinterpret_cast<const char*>(bytes), count));
}

bool StagedFile::Commit() {
    if (!file_.IsOpen()) return false;
    bool ok = file_.SyncAndClose() && tessel::platform::ReplaceFile(part_, target_).empty();
    if (!ok) {
        std::error_code ignored;
        std::filesystem::remove(part_, ignored);
    }
    return ok;
}

bool StagedFile::End(bool whole) {
    if (whole) return Commit();
    Discard();
    return false;
}

void StagedFile::Discard() {
    if (!file_.IsOpen()) return;
    file_.Close();
    std::error_code ignored;
    std::filesystem::remove(part_, ignored);
}

}  // namespace updater
