// The steps every sequence on the device shares: the worker on the port, the device check, the
// status lines, the waits and the transfers followed, and the front end's stop.
#include "serial_updater/SequenceSteps.h"

#include <algorithm>
#include <thread>

#include "serial_updater/SerialPort.h"

namespace updater {

using Clock = std::chrono::steady_clock;

void SequenceSteps::OpenDevice(const std::string& port) {
    worker_ =
        make_worker_ ? make_worker_(port) : std::make_unique<BootWorker>(port, BudgetsForThisRun());
    Wait(worker_->Budgets().portStart);
}

PartOutcome SequenceSteps::CheckDevice() {
    worker_->StartReadProtection();
    Wait(kProtectionReplyWait);
    WaitProtectionRead();
    const bool ended = worker_->Request() == Idle;
    const PartOutcome device =
        JudgeDevice({worker_->PortOk() == 1, worker_->PortError(), ended,
                     ended ? worker_->LastTransfer() : TransferEnd{}, worker_->ProtectionWord()});
    if (device.kind == OutcomeKind::ProtectionRefused) {
        Show(kInitProtection, kFirmwareProtection, kProjectProtection);
    } else if (device.kind != OutcomeKind::Ready) {
        Show(kInitNotFound, firmware_status_, project_status_);
    } else {
        Show(kInitOk, firmware_status_, project_status_);
    }
    return device;
}

// Until the protection read has ended: a slow device is judged by its word, not by how soon it
// answered. The worker's own reply limit ends each try, and its retry bound the tries of a reply
// that came spoiled; this bound, beyond them, only keeps the sequence from waiting on a worker
// that never came back (the device then counts as not answering).
void SequenceSteps::WaitProtectionRead() {
    const auto one_try = worker_->Budgets().dataWait + kWriteTimeLimit + kReadRetryPause;
    const auto until = Clock::now() + (kMaxBlockRetries + 1) * one_try + kProtectionReplyWait;
    while (worker_->Request() != Idle && Clock::now() < until) {
        Wait(kProtectionPoll);
    }
}

TransferProgress SequenceSteps::ProgressOf(TransferKind what, Clock::time_point started,
                                           Clock::time_point moved) const {
    const auto now = Clock::now();
    return {what,
            worker_->StartAddress(),
            worker_->EndAddress(),
            worker_->Address(),
            worker_->Retrying(),
            now - started,
            now - moved,
            false};
}

bool SequenceSteps::Follow(TransferKind what) {
    const auto started = Clock::now();
    auto moved = started;
    auto next_report = started;
    std::uint32_t address = worker_->Address();
    while (worker_->Request() != Idle) {
        StopIfAsked();
        const auto now = Clock::now();
        if (worker_->Address() != address) {
            address = worker_->Address();
            moved = now;
        }
        if (now >= next_report) {
            front_.ShowProgress(ProgressOf(what, started, moved));
            next_report = now + kProgressInterval;
        }
        std::this_thread::sleep_for(kWaitSlice);
    }
    StopIfAsked();
    TransferProgress last = ProgressOf(what, started, Clock::now());
    last.ended = true;
    front_.ShowProgress(last);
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
    const auto until = Clock::now() + time;
    for (auto now = Clock::now(); now < until; now = Clock::now()) {
        StopIfAsked();
        std::this_thread::sleep_for(std::min<Clock::duration>(kWaitSlice, until - now));
    }
    StopIfAsked();
}

void SequenceSteps::StopIfAsked() {
    if (front_.StopRequested()) throw SequenceStopped{};
}

// ---- judging ---------------------------------------------------------------------------------

PartOutcome JudgeDevice(const ProtectionRead& read) {
    PartOutcome device{PartName::Device, OutcomeKind::Ready, Step::Check};
    if (!read.portOpened) {
        device.kind = OutcomeKind::PortNotOpened;
        device.detail = read.portError;
    } else if (!read.ended) {
        // A read that never came back: nothing that the device said was heard.
        device.kind = OutcomeKind::NoAnswer;
        device.address = kProtectionAddress;
        device.tries = 1;
    } else if (read.end.failed) {
        device = TransferFailure(PartName::Device, Step::Check, read.end);
    } else if (!ProtectionAccepted(read.word)) {
        device.kind = OutcomeKind::ProtectionRefused;
        device.word = static_cast<std::uint32_t>(read.word);
    }
    return device;
}

PartOutcome TransferFailure(PartName part, Step step, const TransferEnd& end) {
    PartOutcome failed{part, OutcomeKind::NoAnswer, step, end.address, end.tries};
    if (end.lineGone) {
        failed.kind = OutcomeKind::PortLost;
    } else if (end.refusals > 0) {
        failed.kind = OutcomeKind::RefusedByDevice;
        failed.count = end.refusals;
    } else if (end.spoiled > 0) {
        failed.kind = OutcomeKind::SpoiledReplies;
    }
    return failed;
}

bool ConfigurationMayFollow(const PartOutcome& firmware) {
    return firmware.kind == OutcomeKind::NotAsked || firmware.kind == OutcomeKind::Verified ||
           firmware.kind == OutcomeKind::Written;
}

}  // namespace updater
