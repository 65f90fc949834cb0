// The faults of the device road that every front end must tell apart, each with the outcome the
// update sequence ends in: one table for the sequence's own test and for each front end's
// (the updater window, tessel-cli update, the configurator's serial dialog).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "serial_updater/Outcome.h"

namespace updater_test {

// The images of these runs: 8 firmware blocks and 3 configuration blocks.
inline constexpr std::size_t kFaultFirmwareLength = 1000;
inline constexpr std::size_t kFaultBankLength = 300;
// Short time limits, so that a silent device is given up in seconds, and no wait for the boot
// loader's start, which bootsim does not need.
inline constexpr char kFaultBudgets[] = "start=1,ack=1000,data=200,block=3000";

struct FaultCase {
    const char* name;
    std::vector<std::string> device;  // bootsim's switches
    bool firmwareThere;               // false: the firmware image named does not exist
    updater::PartName part;           // the part that fails
    updater::OutcomeKind kind;
    updater::Step step;
    std::optional<std::uint32_t> address;
    int status;        // tessel-cli's and Ser_4810_Update's exit status
    const char* says;  // what its reason line says, in part
};

// A full update (both images, both read back); the first frame is the protection read, then 8
// firmware blocks are written and read, then 3 configuration blocks.
inline const std::vector<FaultCase>& FaultCases() {
    using updater::OutcomeKind;
    using updater::PartName;
    using updater::Step;
    static const std::vector<FaultCase> cases = {
        {"NoDeviceOnThePort",
         {"--stop-after", "0"},
         true,
         PartName::Device,
         OutcomeKind::NoAnswer,
         Step::Check,
         0x3F000,
         3,
         "No answer from the device on "},
        {"ProtectionWordRefused",
         {"--protection", "0x12345678"},
         true,
         PartName::Device,
         OutcomeKind::ProtectionRefused,
         Step::Check,
         std::nullopt,
         3,
         "The device refuses: its protection word 0x12345678 is not accepted."},
        {"DeviceStopsInTheFirmwareWrite",
         {"--stop-after", "5"},
         true,
         PartName::Firmware,
         OutcomeKind::NoAnswer,
         Step::Write,
         0x4200,
         4,
         "stopped answering at address 0x004200"},
        {"PortLostInTheFirmwareWrite",
         {"--hang-up-after", "5"},
         true,
         PartName::Firmware,
         OutcomeKind::PortLost,
         Step::Write,
         0x4200,
         4,
         "went away at address 0x004200"},
        {"EveryRequestSpoiled",
         {"--corrupt-requests", "100"},
         true,
         PartName::Device,
         OutcomeKind::RefusedByDevice,
         Step::Check,
         0x3F000,
         3,
         "refuses every request (\"ERR."},
        {"FirmwareImageMissing",
         {},
         false,
         PartName::Firmware,
         OutcomeKind::FileMissing,
         Step::Write,
         std::nullopt,
         1,
         "none.sim\" was not found."},
    };
    return cases;
}

}  // namespace updater_test
