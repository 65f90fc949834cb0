// The steps every sequence on the device shares: the worker on the port, the device check, the
// status lines, the waits and the transfers followed, and the front end's stop.
#include "serial_updater/SequenceSteps.h"

#include "serial_updater/SerialPort.h"

namespace updater {

void SequenceSteps::OpenDevice(const std::string& port) {
    worker_ =
        make_worker_ ? make_worker_(port) : std::make_unique<BootWorker>(port, BudgetsForThisRun());
    Wait(worker_->Budgets().portStart);
}

DeviceResult SequenceSteps::CheckDevice() {
    worker_->StartReadProtection();
    Wait(kProtectionReplyWait);
    WaitProtectionRead();
    bool answered = worker_->Request() == Idle && !worker_->LastTransferFailed();
    const DeviceResult device = JudgeDevice(worker_->ProtectionWord(), worker_->PortOk(), answered);
    if (device == DeviceResult::Protected) {
        Show(kInitProtection, kFirmwareProtection, kProjectProtection);
    } else if (device == DeviceResult::NotFound) {
        port_error_ = worker_->PortError();
        Show(kInitNotFound, firmware_status_, project_status_);
    } else {
        Show(kInitOk, firmware_status_, project_status_);
    }
    return device;
}

// Until the protection read has ended: a slow device is judged by its word, not by how soon it
// answered. The worker's own reply limit ends each try, and its retry bound the tries of a reply
// that came spoiled; this bound, beyond them, only keeps the sequence from waiting on a worker
// that never came back (the word is then still -1 and refused).
void SequenceSteps::WaitProtectionRead() {
    const auto one_try = worker_->Budgets().dataWait + kWriteTimeLimit + kReadRetryPause;
    const auto until =
        std::chrono::steady_clock::now() + (kMaxBlockRetries + 1) * one_try + kProtectionReplyWait;
    while (worker_->Request() != Idle && std::chrono::steady_clock::now() < until) {
        Wait(kProtectionPoll);
    }
}

bool SequenceSteps::Follow(TransferKind what) {
    front_.FollowTransfer(*worker_, what);
    if (front_.StopRequested()) throw SequenceStopped{};
    return !worker_->LastTransferFailed();
}

void SequenceSteps::Show(int init, int firmware, int project) {
    init_status_ = init;
    firmware_status_ = firmware;
    project_status_ = project;
    front_.ShowStatus(init, firmware, project);
}

void SequenceSteps::SetPartStatus(StatusLine line, int code) {
    if (line == StatusLine::Firmware)
        Show(init_status_, code, project_status_);
    else
        Show(init_status_, firmware_status_, code);
}

void SequenceSteps::Wait(std::chrono::milliseconds time) {
    front_.Pause(time);
    if (front_.StopRequested()) throw SequenceStopped{};
}

}  // namespace updater
