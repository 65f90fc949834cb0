// The outcomes an update or a read ends in, as the updater window shows them at its end: for the
// pictures of the updater window and of the configurator's serial dialog, and the text-fit walk.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "serial_updater/BootProtocol.h"
#include "serial_updater/Outcome.h"
#include "serial_updater/UpdateSequence.h"
#include "serial_updater/UpdateStatus.h"

namespace updater_test {

// Builds by hand a list of ways an update or a read can end, pairing for each the status codes,
// the progress and the outcome that belong together; no update runs. UpdaterEndings() first makes
// the parts that several entries share, such as a ready device, parts not reached and a transfer
// stopped half way, and then combines them in the returned list. Nothing checks that the fields of
// an entry agree, so a change to one of them has to be carried over to the others.
struct UpdaterEnding {
    const char* name;  // ends the pictures' names: "serial-updater-no-answer"
    // Has to agree with outcome.mode: the two entries with true here are the ones whose outcome is
    // set to Mode::Read.
    bool read;         // the read mode
    bool window;       // the updater's window shows it (a stop closes the window)
    // Device, firmware and configuration, in that order, the same order as the three parts of the
    // outcome.
    std::array<int, 3> codes;
    // Left empty where the entry has no firmware transfer to show, as in both reads.
    updater::TransferProgress progress;
    updater::SequenceOutcome outcome;
};

inline std::vector<UpdaterEnding> UpdaterEndings() {
    using namespace updater;
    // Leaves the mode at its default, so a read has to set it afterwards, as noImage does.
    const auto update = [](PartOutcome device, PartOutcome firmware, PartOutcome configuration) {
        SequenceOutcome outcome;
        outcome.port = "/dev/ttyUSB0";
        outcome.device = device;
        outcome.firmware = firmware;
        outcome.configuration = configuration;
        return outcome;
    };
    const PartOutcome ready{PartName::Device, OutcomeKind::Ready, Step::Check};
    const PartOutcome firmwareWaits{PartName::Firmware, OutcomeKind::NotReached};
    const PartOutcome configurationWaits{PartName::Configuration, OutcomeKind::NotReached};
    // Where a firmware write stood when the device stopped answering: 4 of 8 blocks done.
    TransferProgress halfWay;
    halfWay.start = kFirmwareRegion.First;
    halfWay.end = kFirmwareRegion.First + 8 * kBlockSize;
    halfWay.address = kFirmwareRegion.First + 4 * kBlockSize;
    // The transfer counts as ended although its address is short of the end; "whole" takes this
    // over and only moves the address.
    halfWay.ended = true;
    TransferProgress whole = halfWay;
    whole.address = whole.end;

    PartOutcome protection{PartName::Device, OutcomeKind::ProtectionRefused, Step::Check};
    protection.word = 0x12345678;
    PartOutcome refusals{PartName::Device, OutcomeKind::RefusedByDevice, Step::Check,
                         kProtectionAddress, 9};
    refusals.count = 9;
    PartOutcome missing{PartName::Firmware, OutcomeKind::FileMissing, Step::Write};
    missing.path = "/home/user/MASTER/sim4810.sim";

    // The firmware part gets just its name, as a read does not use it; the empty configuration is
    // replaced below.
    SequenceOutcome noImage = update(ready, {PartName::Firmware}, {});
    noImage.mode = SequenceOutcome::Mode::Read;
    noImage.configuration = {PartName::Configuration, OutcomeKind::NotAnImage, Step::Read,
                             kConfigurationRegion.First};
    noImage.configuration.detail = "offset 0: erased memory (0xFF)";
    // Keeps the port, the ready device and the read mode of noImage. The configuration is replaced
    // as a whole, which also drops the detail about erased memory.
    SequenceOutcome read = noImage;
    read.configuration = {PartName::Configuration, OutcomeKind::Read, Step::Read};
    read.configuration.path = "/home/user/PROJECTS/Read";

    // "stops-answering" and "port-lost" have the same codes and progress, so only the outcome
    // tells them apart. Their address, block 4 of the firmware region, is the one in halfWay;
    // change both together.
    return {
        {"no-answer",
         false,
         true,
         {kInitNotFound, kPartWaiting, kPartWaiting},
         {},
         update({PartName::Device, OutcomeKind::NoAnswer, Step::Check, kProtectionAddress, 1},
                firmwareWaits, configurationWaits)},
        {"protection",
         false,
         true,
         {kInitProtection, kFirmwareProtection, kProjectProtection},
         {},
         update(protection, firmwareWaits, configurationWaits)},
        {"refused-by-device",
         false,
         true,
         {kInitNotFound, kPartWaiting, kPartWaiting},
         {},
         update(refusals, firmwareWaits, configurationWaits)},
        {"stops-answering",
         false,
         true,
         {kInitOk, kPartError, kPartWaiting},
         halfWay,
         update(ready,
                {PartName::Firmware, OutcomeKind::NoAnswer, Step::Write,
                 kFirmwareRegion.First + 4 * kBlockSize, 3},
                configurationWaits)},
        {"port-lost",
         false,
         true,
         {kInitOk, kPartError, kPartWaiting},
         halfWay,
         update(ready,
                {PartName::Firmware, OutcomeKind::PortLost, Step::Write,
                 kFirmwareRegion.First + 4 * kBlockSize, 1},
                configurationWaits)},
        {"firmware-missing",
         false,
         true,
         {kInitOk, kPartFileMissing, kPartWaiting},
         {},
         update(ready, missing, configurationWaits)},
        {"done",
         false,
         true,
         {kInitOk, kPartOk, kPartOk},
         whole,
         update(ready, {PartName::Firmware, OutcomeKind::Verified, Step::ReadBack},
                {PartName::Configuration, OutcomeKind::Verified, Step::ReadBack})},
        {"read-no-image", true, true, {kInitOk, kPartNotUsed, kPartErrorAfterRead}, {}, noImage},
        {"read-done", true, true, {kInitOk, kPartNotUsed, kPartOk}, {}, read},
        {"stopped",
         false,
         false,
         {kInitOk, kPartWriting, kPartWaiting},
         halfWay,
         update(ready,
                {PartName::Firmware, OutcomeKind::Stopped, Step::Write,
                 kFirmwareRegion.First + 4 * kBlockSize},
                configurationWaits)},
    };
}

}  // namespace updater_test
