// Read-back files: their names, where they are created, and their comparison with the image.
#include "serial_updater/ReadBack.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "platform/LocalTime.h"
#include "platform/Paths.h"

namespace updater {
namespace {

namespace fs = std::filesystem;
using tessel::platform::PrivateFile;

constexpr std::size_t kCompareChunk = 4096;
// Names tried in one folder before it counts as refusing: only a folder filled on purpose with
// names of this process and moment gets that far.
constexpr int kNameTries = 100;
constexpr char kPrivateFolderPrefix[] = "tessel-readback-";

std::string Quoted(const fs::path& folder) {
    return "\"" + tessel::platform::ShownPath(folder) + "\"";
}

// Creates the file under a name nothing holds and makes its room; the system's reason, naming the
// file when it was the room that failed, when either fails (nothing is left then).
bool CreateUnderOwnName(PrivateFile& file, const fs::path& folder, std::string_view prefix,
                        const LocalTime& when, std::uint64_t room, std::string& reason) {
    const unsigned long process = tessel::platform::ProcessId();
    auto outcome = PrivateFile::Outcome::NameTaken;
    for (int attempt = 0; attempt < kNameTries && outcome == PrivateFile::Outcome::NameTaken;
         ++attempt) {
        const std::string name = ReadBackFileName(prefix, when, process, attempt);
        outcome = file.Create(folder / tessel::platform::PathFromUtf8(name));
    }
    if (outcome != PrivateFile::Outcome::Created) {
        reason = file.Error();
        return false;
    }
    if (file.Reserve(room)) return true;
    reason = "no room for the " + std::to_string(room) + " bytes of " + Quoted(file.Path()) + " (" +
             file.Error() + ")";
    file.Remove();
    return false;
}

}  // namespace

LocalTime LocalTimeNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    const std::tm local = tessel::platform::LocalCalendarTime(seconds).value_or(std::tm{});
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(millis.count() % 1000)};
}

std::string TimeStamp(const LocalTime& when) {
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d%03d", when.Year, when.Month,
                  when.Day, when.Hour, when.Minute, when.Second, when.Millisecond);
    return stamp;
}

std::string ReadBackFileName(std::string_view prefix, const LocalTime& when, unsigned long process,
                             int attempt) {
    std::string name = std::string(prefix) + TimeStamp(when) + "_" + std::to_string(process);
    if (attempt > 0) name += "_" + std::to_string(attempt);
    return name + ".b79";
}

bool ReadBackFile::Create(const fs::path& folder, std::string_view prefix, const LocalTime& when,
                          std::uint64_t room) {
    Remove();
    error_.clear();
    write_error_.clear();
    written_ = 0;
    std::string reason;
    if (CreateUnderOwnName(file_, folder, prefix, when, room, reason)) return true;
    const std::string beside = Quoted(folder) + ": " + reason;
    std::error_code ec;
    const fs::path temporary = fs::temp_directory_path(ec);
    reason = ec.message();
    if (!ec)
        private_folder_ =
            tessel::platform::CreatePrivateFolder(temporary, kPrivateFolderPrefix, reason);
    if (!private_folder_.empty()) {
        if (CreateUnderOwnName(file_, private_folder_, prefix, when, room, reason)) return true;
        Remove();
    }
    error_ = beside + "; the temporary folder " + (ec ? std::string() : Quoted(temporary) + ": ") +
             reason;
    return false;
}

bool ReadBackFile::Append(const std::uint8_t* bytes, std::size_t count) {
    if (file_.Write(std::string_view(reinterpret_cast<const char*>(bytes), count))) {
        written_ += count;
        return true;
    }
    write_error_ = "cannot write " + Quoted(file_.Path()) + ": " + file_.Error();
    return false;
}

// A single Read may deliver less than asked, so the rest is asked for until count is reached. An
// end of file or an error before that makes the result false.
bool ReadBackFile::ReadFully(char* into, std::size_t count) {
    while (count > 0) {
        const std::ptrdiff_t got = file_.Read(into, count);
        if (got <= 0) return false;
        into += got;
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

bool ReadBackFile::Holds(const fs::path& image) {
    return Compare(image).same;
}

ReadBackFile::Comparison ReadBackFile::Compare(const fs::path& image) {
    std::error_code ec;
    const std::uintmax_t length = fs::file_size(image, ec);
    std::ifstream expected_in(image, std::ios::binary);
    if (ec || !expected_in || !file_.IsOpen() || !file_.Rewind()) return {false, 0};
    // The file was made long enough before the read-back: only what was written counts.
    const std::uintmax_t compared = std::min<std::uintmax_t>(length, written_);
    char expected[kCompareChunk];
    char actual[kCompareChunk];
    for (std::uintmax_t done = 0; done < compared;) {
        const auto want =
            static_cast<std::size_t>(std::min<std::uintmax_t>(compared - done, kCompareChunk));
        expected_in.read(expected, static_cast<std::streamsize>(want));
        if (static_cast<std::size_t>(expected_in.gcount()) != want || !ReadFully(actual, want))
            return {false, done};
        const auto [at, unused] = std::mismatch(expected, expected + want, actual);
        if (at != expected + want)
            return {false, done + static_cast<std::uintmax_t>(at - expected)};
        done += want;
    }
    return {compared == length, compared};
}

void ReadBackFile::Remove() {
    // The file goes first because fs::remove deletes a folder only when it is empty.
    file_.Remove();
    if (private_folder_.empty()) return;
    std::error_code ignored;
    fs::remove(private_folder_, ignored);
    private_folder_.clear();
}

}  // namespace updater
