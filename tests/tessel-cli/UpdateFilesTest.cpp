// tessel-cli update and the files around it on a production line: runs at once from one folder,
// image folders the user may not write into.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tessel-cli/CliUpdateFixture.h"

using namespace updater_test;
using namespace cli_test;

namespace {

class CliUpdateFiles : public CliUpdate {};

// Eight updates at once from one configuration folder and one firmware image, each against a
// device of its own, as a line loops over its adapters: every run verifies, five rounds over,
// and no read-back file is left.
TEST_F(CliUpdateFiles, ParallelRunsFromOneFolderEachVerify) {
    constexpr int kRuns = 8;
    constexpr int kRounds = 5;
    const std::string firmware = Bytes(2000, 23);
    const std::string bank = Bytes(300, 24);
    Put(Firmware(), firmware);
    Put(Bank(), bank);
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::unique_ptr<DeviceStandIn>> devices;
        std::vector<std::unique_ptr<Child>> runs;
        for (int i = 0; i < kRuns; ++i) {
            const fs::path folder = root_ / ("device" + std::to_string(i));
            fs::create_directories(folder);
            devices.push_back(
                std::make_unique<DeviceStandIn>(Simulator, folder, std::vector<std::string>{}));
        }
        for (int i = 0; i < kRuns; ++i) {
            runs.push_back(std::make_unique<Child>(
                std::vector<std::string>{Program, "update", devices[i]->Port(), Conf().string(),
                                         "--firmware", Firmware().string(), "--quiet"},
                ChildOptions{{}, (root_ / ("cli" + std::to_string(i) + ".err")).string()}));
        }
        for (int i = 0; i < kRuns; ++i) {
            EXPECT_EQ(runs[i]->Wait(kRunLimit), std::optional<int>(0))
                << "round " << round << ", run " << i << ": "
                << ReadWholeFile(root_ / ("cli" + std::to_string(i) + ".err"));
        }
        for (int i = 0; i < kRuns; ++i) {
            ASSERT_EQ(devices[i]->Stop(), 0);
            EXPECT_TRUE(
                SameMemory(devices[i]->Region(0), WrittenRegion(firmware, kFirmwareRegionSize)));
            EXPECT_TRUE(
                SameMemory(devices[i]->Region(1), WrittenRegion(bank, kConfigurationRegionSize)));
        }
        EXPECT_TRUE(Leftovers().empty()) << "round " << round;
    }
}

// An ordinary user whose firmware and configuration lie in folders they may not write into (an
// installed MASTER, a configuration shared read-only): the read-backs go into a private folder
// below their TMPDIR, the update verifies, and that folder goes again.
TEST_F(CliUpdateFiles, ReadOnlyImageFoldersReadBackIntoAPrivateTemporaryFolder) {
    if (!CanRunAsOrdinaryUser()) GTEST_SKIP() << "needs root and setpriv";
    const std::string firmware = Bytes(1000, 25);
    const std::string bank = Bytes(300, 26);
    Put(Firmware(), firmware);
    Put(Bank(), bank);
    const std::string port = StartDevice();
    RunResult r = RunAsOrdinaryUser(port, {Conf().string(), "--firmware", Firmware().string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, port + ": INIT OK; FIRMWARE OK; PROJECT OK\n");
    StopDevice();
    EXPECT_TRUE(SameMemory(Region(0), WrittenRegion(firmware, kFirmwareRegionSize)));
    EXPECT_TRUE(SameMemory(Region(1), WrittenRegion(bank, kConfigurationRegionSize)));
    EXPECT_TRUE(fs::is_empty(OrdinaryUsersTmp()));
    EXPECT_TRUE(Leftovers().empty());
}

}  // namespace
