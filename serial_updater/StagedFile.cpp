// A file that appears under its name only when it is complete (read-back files).
#include "serial_updater/StagedFile.h"

#include <unistd.h>

#include <system_error>

namespace updater {

bool StagedFile::Create(const std::filesystem::path& target) {
    Discard();
    target_ = target;
    part_ = target;
    part_ += ".part";
    file_.reset(std::fopen(part_.c_str(), "wb"));
    return file_ != nullptr;
}

bool StagedFile::Append(const std::uint8_t* bytes, std::size_t count) {
    return file_ && std::fwrite(bytes, 1, count, file_.get()) == count;
}

bool StagedFile::Commit() {
    if (!file_) return false;
    bool written = std::fflush(file_.get()) == 0 && ::fsync(::fileno(file_.get())) == 0;
    bool closed = std::fclose(file_.release()) == 0;
    std::error_code error;
    if (written && closed) std::filesystem::rename(part_, target_, error);
    if (!written || !closed || error) {
        std::filesystem::remove(part_, error);
        return false;
    }
    return true;
}

void StagedFile::Discard() {
    if (!file_) return;
    file_.reset();
    std::error_code ignored;
    std::filesystem::remove(part_, ignored);
}

}  // namespace updater
