// Reading a device back without writing to it: the configuration image and the firmware region.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "serial_updater/UpdateSequence.h"

// The read sequence of tessel-cli read and verify and of the updater's read mode: it opens the
// port and checks the device's protection word as the update does, then reads the configuration
// region (its first block, then as many more as the image found there takes) and the firmware
// region. It sends read requests only: nothing on the device is written.
namespace updater {

// The length in bytes of the image that starts with this first block of the configuration region,
// at most the region's size. Throws std::exception whose text says why the block starts no image
// that can be read; nothing more is read then.
using ImageExtent = std::function<std::uint32_t(std::span<const std::uint8_t> first_block)>;

struct ReadRequest {
    std::string portDevice;
    ImageExtent configuration;         // empty: the configuration region is not read
    std::uint32_t firmwareLength = 0;  // bytes of the firmware region to read; 0: none
};

struct ReadResult {
    // Mode Read. The configuration: Read, NotAnImage (detail says why), a failure on the line,
    // Stopped, NotReached or NotAsked; the firmware is read only after a configuration that was
    // read whole or not asked for.
    SequenceOutcome outcome;
    // Whole blocks from the start of each region: at least the length asked for.
    std::vector<std::uint8_t> configurationBytes;
    std::vector<std::uint8_t> firmwareBytes;
    std::unique_ptr<BootWorker> Worker;  // as SequenceResult::Worker
};

// Runs the read once. The status lines show it as the update shows its read-backs: PROJECT for
// the configuration ("Error After Read" when it is no image), FIRMWARE for the firmware. A
// stopped read abandons its transfer.
ReadResult RunReadSequence(const ReadRequest& request, SequenceFront& front,
                           const WorkerMaker& make_worker = {});

}  // namespace updater
