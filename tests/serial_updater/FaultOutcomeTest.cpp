// The update sequence against bootsim's faults: each ends in its own outcome, exit status and
// reason line, and the front end hears of every retry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "serial_updater/OutcomeText.h"
#include "serial_updater/TimeBudgets.h"
#include "serial_updater/UpdateSequence.h"
#include "serial_updater/support/DeviceStandIn.h"
#include "serial_updater/support/FaultCases.h"
#include "support/TempDir.h"

using namespace updater;
using namespace updater_test;

namespace {

// What a front end was handed: every status code, every retry said, and when to stop.
class RecordingFront final : public SequenceFront {
  public:
    void ShowStatus(int init, int firmware, int project) override {
        last = {init, firmware, project};
        inits.insert(init);
    }
    void ShowProgress(const TransferProgress& progress) override {
        ++reports;
        if (!progress.ended)
            retryNotices.insert(
                RetryNotice(progress.address, progress.retrying, tessel::BuiltInTexts()));
    }
    bool StopRequested() override { return stopAfterReports && reports >= *stopAfterReports; }

    std::array<int, 3> last{-1, -1, -1};
    std::set<int> inits;
    std::set<std::string> retryNotices;
    int reports = 0;
    std::optional<int> stopAfterReports;
};

class FaultOutcome : public ::testing::Test {
  protected:
    FaultOutcome() {
        std::filesystem::create_directories(dir_ / "bin");
        tessel::testing::WriteFile(dir_ / "fw.sim", Bytes(kFaultFirmwareLength, 1));
        tessel::testing::WriteFile(dir_ / "bin" / "bank.bin", Bytes(kFaultBankLength, 2));
    }

    SequenceResult Run(const std::vector<std::string>& device, bool firmwareThere,
                       RecordingFront& front) {
        DeviceStandIn bootsim(TESSEL_BIN_DIR "/bootsim", dir_.path(), device);
        UpdateArguments options;
        options.hasArguments = true;
        options.portDevice = bootsim.Port();
        options.doFirmware = options.verifyFirmware = options.doProject = options.verifyProject =
            true;
        options.firmwareFile = (dir_ / (firmwareThere ? "fw.sim" : "none.sim")).string();
        options.projectFolder = (dir_ / "bin").string() + "/";
        const TimeBudgets budgets = *ParseBudgets(kFaultBudgets);
        return RunUpdateSequence(options, front, [&](const std::string& port) {
            return std::make_unique<BootWorker>(port, budgets);
        });
    }

    tessel::testing::TempDir dir_;
};

}  // namespace

// No device on the port, a refused protection word, a device that stops answering, a port that
// goes away, a line that spoils every request and a missing image: six outcomes, six exit
// statuses as the README gives them, six reason lines. A silent port is no longer "PROTECTION".
TEST_F(FaultOutcome, EachFaultEndsInItsOwnOutcome) {
    std::set<std::string> reasons;
    for (const FaultCase& c : FaultCases()) {
        SCOPED_TRACE(c.name);
        RecordingFront front;
        const SequenceResult result = Run(c.device, c.firmwareThere, front);
        const SequenceOutcome& outcome = result.outcome;
        const PartOutcome* failed = FirstFailure(outcome);
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->part, c.part);
        EXPECT_EQ(failed->kind, c.kind) << WordOf(failed->kind);
        EXPECT_EQ(failed->step, c.step);
        EXPECT_EQ(failed->address, c.address);
        EXPECT_EQ(ExitStatus(outcome), c.status);
        const std::string reason = ReasonText(outcome, tessel::BuiltInTexts());
        EXPECT_NE(reason.find(c.says), std::string::npos) << reason;
        EXPECT_TRUE(reasons.insert(reason).second) << reason;
        // Only a refused word shows "PROTECTION".
        EXPECT_EQ(front.inits.count(kInitProtection) == 1,
                  c.kind == OutcomeKind::ProtectionRefused);
        // The configuration waits for a firmware that failed, and says that it will not run.
        EXPECT_EQ(outcome.configuration.kind, OutcomeKind::NotReached);
        EXPECT_EQ(NotRunNote(outcome.configuration, tessel::BuiltInTexts()), "will not run");
        EXPECT_EQ(front.last[2],
                  c.kind == OutcomeKind::ProtectionRefused ? kProjectProtection : kPartWaiting);
    }
}

// While a block is tried again the front end is told so, try by try, and a device that stops
// answering mid-write leaves the firmware partial, which the reason says.
TEST_F(FaultOutcome, RetriesAreToldAndAPartialFirmwareIsNamed) {
    RecordingFront front;
    const SequenceResult result = Run({"--stop-after", "5"}, true, front);
    EXPECT_TRUE(
        front.retryNotices.count("No answer at 0x004200: trying again (try 2 of at most 9)."))
        << ::testing::PrintToString(front.retryNotices);
    EXPECT_TRUE(LeavesPartialFirmware(result.outcome));
    EXPECT_NE(ReasonText(result.outcome, tessel::BuiltInTexts()).find("partial firmware"),
              std::string::npos);
}

// A stop during a transfer is "stopped", with where the transfer stood; nothing is left behind.
TEST_F(FaultOutcome, StopDuringATransferIsStopped) {
    RecordingFront front;
    front.stopAfterReports = 1;  // at the first report of the firmware write
    const SequenceResult result = Run({}, true, front);
    const PartOutcome& firmware = result.outcome.firmware;
    EXPECT_EQ(firmware.kind, OutcomeKind::Stopped);
    EXPECT_EQ(firmware.step, Step::Write);
    ASSERT_TRUE(firmware.address);
    EXPECT_GE(*firmware.address, kFirmwareRegion.First);
    EXPECT_EQ(result.outcome.configuration.kind, OutcomeKind::NotReached);
    EXPECT_EQ(ExitStatus(result.outcome), 4);
    EXPECT_TRUE(ReadBackLeftovers(dir_.path()).empty());
}
