// The real Ser_4810_Update against bootsim while the device fails: it stops answering at a given
// block, its port vanishes at a given block, or its line spoils, drops, splits and delays replies
// harder than an update can always survive. Whatever happens, the updater ends by itself, what
// its status lines last say is true of the device's memory, and no read-back file is left behind.
// The updater runs with short time limits (1 s for an acknowledgement, 3 s for a block instead of
// 11 s and 30 s), so that a device that stops is given up within seconds; the paths are the same.
#include <unistd.h>

#include <cstdio>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "serial_updater/OutcomeLine.h"
#include "serial_updater/support/Child.h"

namespace tessel::drills {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using updater_test::Child;

const std::string kUpdater = TESSEL_BIN_DIR "/Ser_4810_Update";
const std::string kSimulator = TESSEL_BIN_DIR "/bootsim";
// With the short limits below a device that stops keeps the updater for about 3 s of retries; the
// limit only keeps a hanging updater from hanging the suite.
constexpr auto kRunLimit = 120s;
constexpr char kShortTimeLimits[] = "TESSEL_UPDATER_BUDGETS=ack=1000,block=3000";

// The drill's images: 8 firmware blocks and 3 configuration blocks of 128 bytes, so a full update
// is 23 frames: the protection read, 8 written and 8 read back, 3 written and 3 read back.
constexpr std::size_t kFirmwareLength = 1000;
constexpr std::size_t kBankLength = 300;
constexpr int kFirmwareBlocks = 8;
constexpr int kBankBlocks = 3;
constexpr std::size_t kFirmwareRegion = 128 * 1024;
constexpr std::size_t kBankRegion = 16 * 1024;

std::string Bytes(std::size_t length, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(length, '\0');
    for (auto& b : bytes) b = static_cast<char>(random() & 0xFF);
    return bytes;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A region after the image was written: the image, zeros to its last block's end, then erased.
std::string WrittenRegion(const std::string& image, std::size_t regionSize) {
    const std::size_t blocks = (image.size() + 127) / 128;
    std::string region = image + std::string(blocks * 128 - image.size(), '\0');
    return region + std::string(regionSize - region.size(), '\xFF');
}

// The last text of each status line, and every line printed.
struct Outcome {
    std::map<std::string, std::string> last;
    std::vector<std::string> log;  // the status lines, without the outcome line
    bool verified = false;         // what the outcome line says
    std::string Text() const {
        std::string all;
        for (const auto& line : log) all += "  " + line + "\n";
        return all;
    }
};

class UpdaterDrill {
  public:
    UpdaterDrill()
        : root_(fs::temp_directory_path() /
                ("updater-drill-" + std::to_string(::getpid()) + "-" + TestName())) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "bin");
        std::ofstream(Firmware(), std::ios::binary) << firmware_;
        std::ofstream(root_ / "bin" / "bank.bin", std::ios::binary) << bank_;
    }
    ~UpdaterDrill() {
        device_.reset();
        fs::remove_all(root_);
    }

    // Starts bootsim with the switches and runs a full update (both images, both verified)
    // against it; then ends bootsim, so that its memory is on disk.
    Outcome Run(const std::vector<std::string>& switches) {
        std::vector<std::string> command = {kSimulator, "--dump", (root_ / "dump").string()};
        command.insert(command.end(), switches.begin(), switches.end());
        device_ = std::make_unique<Child>(
            command, updater_test::ChildOptions{{}, (root_ / "bootsim.err").string()});
        const auto port = device_->ReadLine(5s);
        EXPECT_TRUE(port && port->starts_with("/dev/")) << "bootsim printed no terminal path";

        Child updater(
            {kUpdater, port.value_or(""), "FW", "FR", "PW", "PR", Firmware(),
             (root_ / "bin").string() + "/"},
            {{"QT_QPA_PLATFORM=offscreen", "TESSEL_UPDATER_AUTOCLOSE=1", kShortTimeLimits}, {}});
        const std::optional<int> status = updater.Wait(kRunLimit);
        EXPECT_TRUE(status) << "the updater did not end";
        EXPECT_EQ(device_->Terminate(10s), std::optional<int>(0));
        Outcome outcome{{}, updater.Lines()};
        // The program ends with the status of the outcome it hands on in its last line: 0 only
        // when both parts were verified.
        const auto reported =
            outcome.log.empty() ? std::nullopt : updater::ParseOutcomeLine(outcome.log.back());
        EXPECT_TRUE(reported) << "no outcome line at the end";
        if (reported) {
            EXPECT_EQ(status, updater::ExitStatus(*reported));
            outcome.verified = updater::Succeeded(*reported);
            outcome.log.pop_back();
        }
        for (const auto& line : outcome.log) {
            const auto colon = line.find(": ");
            if (colon != std::string::npos)
                outcome.last[line.substr(0, colon)] = line.substr(colon + 2);
        }
        return outcome;
    }

    // What the status lines say last must hold for the device: "OK" only over the image, and a
    // configuration left alone after a firmware that did not arrive whole. No read-back file, and
    // no part of one, is left anywhere.
    void ExpectTrue(const Outcome& outcome) const {
        const std::string region0 = ReadFile(root_ / "dump" / "region0.bin");
        const std::string region1 = ReadFile(root_ / "dump" / "region1.bin");
        ASSERT_EQ(region0.size(), kFirmwareRegion) << "bootsim wrote no memory dump";
        const std::string firmware =
            outcome.last.count("FIRMWARE") ? outcome.last.at("FIRMWARE") : "";
        const std::string project = outcome.last.count("PROJECT") ? outcome.last.at("PROJECT") : "";
        if (firmware == "OK") {
            EXPECT_EQ(region0, WrittenRegion(firmware_, kFirmwareRegion)) << outcome.Text();
        } else {
            EXPECT_EQ(project, firmware == "PROTECTION" ? "PROTECTION" : "Waiting...")
                << outcome.Text();
            EXPECT_EQ(region1, std::string(kBankRegion, '\xFF')) << outcome.Text();
        }
        if (project == "OK") {
            EXPECT_EQ(region1, WrittenRegion(bank_, kBankRegion)) << outcome.Text();
        }
        EXPECT_EQ(outcome.verified, firmware == "OK" && project == "OK") << outcome.Text();
        for (const auto& entry : fs::recursive_directory_iterator(root_)) {
            const std::string name = entry.path().filename().string();
            EXPECT_FALSE(name.ends_with(".b79") || name.ends_with(".part")) << entry.path();
        }
    }

  private:
    // The running test's name as one folder name (a parameterised test's name holds a '/').
    static std::string TestName() {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        return name;
    }
    std::string Firmware() const { return (root_ / "sim4810.sim").string(); }

    fs::path root_;
    std::string firmware_ = Bytes(kFirmwareLength, 1);
    std::string bank_ = Bytes(kBankLength, 2);
    std::unique_ptr<Child> device_;
};

// ---- a device that stops, a port that vanishes, at a given block ------------------------------

enum class Part { FirmwareWrite, FirmwareReadBack, ConfigurationWrite, ConfigurationReadBack };

struct BlockFault {
    const char* name;
    const char* bootsimSwitch;  // answers that many frames, then fails
    Part part;                  // the part of the update in which the fault strikes
    int block;  // the block of that part that fails (the first, a middle or the last)
};
void PrintTo(const BlockFault& fault, std::ostream* out) {
    *out << fault.name;
}

// Frames before a part begins, and its blocks.
std::pair<int, int> FramesOf(Part part) {
    switch (part) {
        case Part::FirmwareWrite:
            return {1, kFirmwareBlocks};
        case Part::FirmwareReadBack:
            return {1 + kFirmwareBlocks, kFirmwareBlocks};
        case Part::ConfigurationWrite:
            return {1 + 2 * kFirmwareBlocks, kBankBlocks};
        case Part::ConfigurationReadBack:
            return {1 + 2 * kFirmwareBlocks + kBankBlocks, kBankBlocks};
    }
    return {0, 0};
}

class BlockFaultDrill : public ::testing::TestWithParam<BlockFault> {};

TEST_P(BlockFaultDrill, EndsInErrorOnThePartThatFailed) {
    const BlockFault& fault = GetParam();
    const auto [before, blocks] = FramesOf(fault.part);
    ASSERT_LT(fault.block, blocks);
    const int answered = before + fault.block;
    SCOPED_TRACE(std::string(fault.bootsimSwitch) + " " + std::to_string(answered));

    UpdaterDrill drill;
    const Outcome outcome = drill.Run({fault.bootsimSwitch, std::to_string(answered)});
    const bool inFirmware =
        fault.part == Part::FirmwareWrite || fault.part == Part::FirmwareReadBack;
    EXPECT_EQ(outcome.last.at("INIT"), "OK") << outcome.Text();
    EXPECT_EQ(outcome.last.at("FIRMWARE"), inFirmware ? "Error" : "OK") << outcome.Text();
    EXPECT_EQ(outcome.last.at("PROJECT"), inFirmware ? "Waiting..." : "Error") << outcome.Text();
    drill.ExpectTrue(outcome);
}

// A device that stops during the firmware read-back is a case of the updater's own tests.
INSTANTIATE_TEST_SUITE_P(
    Updater, BlockFaultDrill,
    ::testing::Values(
        BlockFault{"DeviceStopsInFirmwareWrite", "--stop-after", Part::FirmwareWrite, 5},
        BlockFault{"DeviceStopsInConfigurationWrite", "--stop-after", Part::ConfigurationWrite, 0},
        BlockFault{"DeviceStopsInConfigurationReadBack", "--stop-after",
                   Part::ConfigurationReadBack, 2},
        BlockFault{"PortVanishesInFirmwareWrite", "--hang-up-after", Part::FirmwareWrite, 0},
        BlockFault{"PortVanishesInFirmwareReadBack", "--hang-up-after", Part::FirmwareReadBack, 7},
        BlockFault{"PortVanishesInConfigurationWrite", "--hang-up-after", Part::ConfigurationWrite,
                   2},
        BlockFault{"PortVanishesInConfigurationReadBack", "--hang-up-after",
                   Part::ConfigurationReadBack, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a line worse than an update can always survive ------------------------------------------

struct HarshLine {
    const char* name;
    std::vector<std::string> switches;
};
void PrintTo(const HarshLine& line, std::ostream* out) {
    *out << line.name;
}

class HarshLineDrill : public ::testing::TestWithParam<HarshLine> {};

// Whether the update succeeds here is left to chance; what the updater says of it is not.
TEST_P(HarshLineDrill, OutcomeShownIsTrue) {
    UpdaterDrill drill;
    const Outcome outcome = drill.Run(GetParam().switches);
    ASSERT_TRUE(outcome.last.count("FIRMWARE") && outcome.last.count("PROJECT")) << outcome.Text();
    std::printf("status lines shown:\n%s", outcome.Text().c_str());
    drill.ExpectTrue(outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Updater, HarshLineDrill,
    ::testing::Values(
        // Four replies in ten spoiled: a block fails for good now and then.
        HarshLine{"FortyPercentSpoiled", {"--corrupt", "40", "--seed", "3"}},
        // Frames without any reply: each costs a whole acknowledgement wait.
        HarshLine{"TenPercentDropped", {"--drop", "10", "--seed", "4"}},
        // Pauses of 30 ms inside every reply.
        HarshLine{"RepliesInPiecesWithLongGaps", {"--pieces", "2", "--piece-gap", "30"}},
        // Every reply 45 ms late, close to the 50 ms the sequence gives the protection reply.
        HarshLine{"RepliesLate", {"--latency", "45"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessel::drills
