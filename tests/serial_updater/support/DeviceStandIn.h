// What the end-to-end tests of both update front ends share: bootsim as the device, with its
// memory dumped into a folder at its end, and the images and leftovers around it.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "serial_updater/support/Child.h"

namespace updater_test {

inline constexpr std::size_t kFirmwareRegionSize = 128 * 1024;
inline constexpr std::size_t kConfigurationRegionSize = 16 * 1024;

// A recognisable image: byte i is (i * 131 + seed) % 256.
inline std::string Bytes(std::size_t length, unsigned seed) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 131 + seed) % 256);
    return bytes;
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Region content after writing image: the image, zeros to the end of its last block, then the
// erased state.
inline std::string WrittenRegion(const std::string& image, std::size_t region_size) {
    std::size_t blocks = (image.size() + 127) / 128;
    std::string expected = image + std::string(blocks * 128 - image.size(), '\0');
    return expected + std::string(region_size - expected.size(), '\xFF');
}

inline const std::string ErasedFirmware(kFirmwareRegionSize, '\xFF');
inline const std::string ErasedConfiguration(kConfigurationRegionSize, '\xFF');

// Whether a memory image is the expected one; on failure the first offset where they differ,
// instead of two long strings of bytes.
inline ::testing::AssertionResult SameMemory(const std::string& actual,
                                             const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return ::testing::AssertionFailure()
           << "memory of " << actual.size() << " bytes, expected " << expected.size()
           << "; first difference at offset " << at;
}

// Read-back files, finished (".b79") or partial (".part"), anywhere below root.
inline std::vector<std::filesystem::path> ReadBackLeftovers(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        auto name = entry.path().filename().string();
        if (name.ends_with(".b79") || name.ends_with(".part")) found.push_back(entry.path());
    }
    return found;
}

// bootsim started with the given switches; it dumps its memory into folder/dump and writes its
// closing report into folder/bootsim.err when it is stopped.
class DeviceStandIn {
  public:
    DeviceStandIn(const std::string& simulator, const std::filesystem::path& folder,
                  const std::vector<std::string>& switches)
        : folder_(folder) {
        std::vector<std::string> command = {simulator, "--dump", (folder / "dump").string()};
        command.insert(command.end(), switches.begin(), switches.end());
        child_ = std::make_unique<Child>(command, ChildOptions{{}, ReportFile().string()});
        auto path = child_->ReadLine(std::chrono::seconds(5));
        EXPECT_TRUE(path && path->starts_with("/dev/")) << "bootsim printed no terminal path";
        port_ = path.value_or("");
    }

    // The pseudo-terminal to give the updater as its port.
    const std::string& Port() const { return port_; }
    Child& Process() { return *child_; }
    // Ends bootsim; its memory and report are then on disk.
    std::optional<int> Stop() { return child_->Terminate(std::chrono::seconds(10)); }
    std::string Region(int n) const {
        return ReadWholeFile(folder_ / "dump" / ("region" + std::to_string(n) + ".bin"));
    }
    // The characters bootsim has read from and written to its terminal so far (with the few of
    // its start: the path it prints, the files it loads), as the system counts them for the
    // process: how far an exchange with it has come while it runs.
    unsigned long long Exchanged() const {
        std::ifstream io("/proc/" + std::to_string(child_->Pid()) + "/io");
        unsigned long long total = 0, count = 0;
        for (std::string name; io >> name >> count;) {
            if (name == "rchar:" || name == "wchar:") total += count;
        }
        return total;
    }
    // Waits until bootsim has exchanged `characters` more than when called; false when that did
    // not come within `limit`.
    bool WaitForExchange(unsigned long long characters, std::chrono::seconds limit) const {
        const unsigned long long until_count = Exchanged() + characters;
        for (auto until = std::chrono::steady_clock::now() + limit;
             std::chrono::steady_clock::now() < until;
             std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
            if (Exchanged() >= until_count) return true;
        }
        return false;
    }
    // A count from the closing report ("frames 23", "replies spoiled 4"); 0 when absent.
    unsigned long Reported(const std::string& what) const {
        std::smatch found;
        std::string report = ReadWholeFile(ReportFile());
        if (!std::regex_search(report, found, std::regex(what + " (\\d+)"))) return 0;
        return std::stoul(found[1]);
    }

  private:
    std::filesystem::path ReportFile() const { return folder_ / "bootsim.err"; }

    std::filesystem::path folder_;
    std::unique_ptr<Child> child_;
    std::string port_;
};

}  // namespace updater_test
