// Names of read-back files and the moment they are taken.
#include "serial_updater/ReadBack.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace updater {
namespace {

constexpr std::size_t kCompareChunk = 200;

bool SameBytes(std::ifstream& image, std::ifstream& read_back) {
    char expected[kCompareChunk];
    char actual[kCompareChunk];
    for (;;) {
        image.read(expected, kCompareChunk);
        auto count = image.gcount();
        if (count == 0) return !image.bad();
        read_back.read(actual, count);
        if (read_back.gcount() != count) return false;
        if (!std::equal(expected, expected + count, actual)) return false;
    }
}

}  // namespace

LocalTime LocalTimeNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    std::tm local{};
    localtime_r(&seconds, &local);
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(millis.count() % 1000)};
}

std::string TimeStamp(const LocalTime& when) {
    std::string stamp;
    for (int piece :
         {when.Year, when.Month, when.Day, when.Hour, when.Minute, when.Second, when.Millisecond}) {
        stamp += std::to_string(piece);
    }
    return stamp;
}

std::string FirmwareReadBackName(const std::string& firmware_file, const LocalTime& when) {
    auto folder = std::filesystem::path(firmware_file).parent_path();
    return (folder / ("USB" + TimeStamp(when) + ".b79")).string();
}

std::string ProjectReadBackName(const std::string& project_folder, const LocalTime& when) {
    return project_folder + "ParGen_" + TimeStamp(when) + ".b79";
}

bool CompareFiles(const std::string& image, const std::string& read_back) {
    bool same = false;
    {
        std::ifstream image_in(image, std::ios::binary);
        std::ifstream read_back_in(read_back, std::ios::binary);
        if (image_in && read_back_in) same = SameBytes(image_in, read_back_in);
    }
    std::error_code ignored;
    std::filesystem::remove(read_back, ignored);
    return same;
}

}  // namespace updater
