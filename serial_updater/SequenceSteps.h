// The steps every sequence on the device shares: the worker on the port, the device check, the
// status lines, the waits and the transfers followed, and the front end's stop.
#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "serial_updater/BootWorker.h"
#include "serial_updater/UpdateSequence.h"
#include "serial_updater/UpdateStatus.h"

namespace updater {

// Thrown out of the waits once the front end asked for a stop; caught where the sequence began.
struct SequenceStopped {};

// The base of the update sequence and the read sequence. Every wait and every transfer followed
// throws SequenceStopped once the front end asks for a stop.
class SequenceSteps {
  protected:
    SequenceSteps(SequenceFront& front, const WorkerMaker& make_worker)
        : front_(front), make_worker_(make_worker) {}

    // Creates the worker on the port (make_worker's, or the machine's serial port with the time
    // limits of this run) and lets the boot loader start.
    void OpenDevice(const std::string& port);
    // Reads the protection word and judges the device (JudgeDevice), showing the outcome on the
    // status lines: "PROTECTION" on all three for a word refused, "Device Not Found" for a device
    // that cannot be used otherwise.
    PartOutcome CheckDevice();
    // Follows the transfer that was just started until it has ended, handing its progress to the
    // front end; true when it ran to its end.
    bool Follow(TransferKind what);
    void Show(int init, int firmware, int project);
    void SetPartStatus(StatusLine line, int code);
    void Wait(std::chrono::milliseconds time);

    SequenceFront& front_;
    std::unique_ptr<BootWorker> worker_;
    int init_status_ = kInitWaiting;
    int firmware_status_ = kPartNotUsed;
    int project_status_ = kPartNotUsed;

  private:
    void WaitProtectionRead();
    TransferProgress ProgressOf(TransferKind what, std::chrono::steady_clock::time_point started,
                                std::chrono::steady_clock::time_point moved) const;
    void StopIfAsked();

    const WorkerMaker& make_worker_;
};

}  // namespace updater
