// The update sequence without a window: device check, firmware, configuration, each read back.
#include "serial_updater/UpdateSequence.h"

#include <filesystem>

#include "serial_updater/BootWorker.h"
#include "serial_updater/ReadBack.h"
#include "serial_updater/SerialPort.h"

namespace updater {
namespace {

// Thrown out of the sequence's waits once the front end asked for a stop; caught where the
// sequence began.
struct SequenceStopped {};

bool IsFile(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

void Remove(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

class Sequence {
  public:
    Sequence(const UpdateArguments& options, SequenceFront& front, const WorkerMaker& make)
        : options_(options), front_(front), make_worker_(make) {}

    SequenceResult Run();

  private:
    bool CheckDevice();
    void WaitProtectionRead();
    void UpdateFirmware();
    void UpdateProject();
    PartResult WritePart(StatusLine line, int region, const std::string& image, bool verify);
    PartResult VerifyPart(StatusLine line, int region, const std::string& image,
                          std::uint64_t length);
    bool Follow(TransferKind what);
    void Show(int init, int firmware, int project);
    void SetPartStatus(StatusLine line, int code);
    void Wait(std::chrono::milliseconds time);
    void Abandon();

    const UpdateArguments& options_;
    SequenceFront& front_;
    const WorkerMaker& make_worker_;
    std::unique_ptr<BootWorker> worker_;
    SequenceResult result_;
    std::string read_back_;  // the read-back file of the verification under way
    int init_status_ = kInitWaiting;
    int firmware_status_ = kPartNotUsed;
    int project_status_ = kPartNotUsed;
};

SequenceResult Sequence::Run() {
    result_.Firmware = options_.doFirmware ? PartResult::NotReached : PartResult::NotAsked;
    result_.Project = options_.doProject ? PartResult::NotReached : PartResult::NotAsked;
    try {
        Show(kInitWaiting, options_.doFirmware ? kPartWaiting : kPartNotUsed,
             options_.doProject ? kPartWaiting : kPartNotUsed);
        worker_ = make_worker_
                      ? make_worker_(options_.portDevice)
                      : std::make_unique<BootWorker>(options_.portDevice, BudgetsForThisRun());
        Wait(kPortStartWait);
        if (CheckDevice()) {
            UpdateFirmware();
            Wait(kStepPause);
            if (ConfigurationMayFollow(firmware_status_)) UpdateProject();
        }
    } catch (const SequenceStopped&) {
        Abandon();
    }
    result_.Worker = std::move(worker_);
    return std::move(result_);
}

bool Sequence::CheckDevice() {
    worker_->StartReadProtection();
    Wait(kProtectionReplyWait);
    WaitProtectionRead();
    bool answered = worker_->Request() == Idle && !worker_->LastTransferFailed();
    result_.Device = JudgeDevice(worker_->ProtectionWord(), worker_->PortOk(), answered);
    if (result_.Device == DeviceResult::Protected) {
        Show(kInitProtection, kFirmwareProtection, kProjectProtection);
        return false;
    }
    if (result_.Device == DeviceResult::NotFound) {
        result_.PortError = worker_->PortError();
        Show(kInitNotFound, firmware_status_, project_status_);
        return false;
    }
    Show(kInitOk, firmware_status_, project_status_);
    Wait(kStepPause);
    return true;
}

// Until the protection read has ended: a slow device is judged by its word, not by how soon it
// answered. The worker's own reply limit ends the read; this bound, beyond that limit, only keeps
// the sequence from waiting on a worker that never came back (the word is then still -1 and
// refused).
void Sequence::WaitProtectionRead() {
    const auto until = std::chrono::steady_clock::now() + worker_->Budgets().dataWait +
                       kWriteTimeLimit + kProtectionReplyWait;
    while (worker_->Request() != Idle && std::chrono::steady_clock::now() < until) {
        Wait(kProtectionPoll);
    }
}

void Sequence::UpdateFirmware() {
    if (!options_.doFirmware) return;
    if (!IsFile(options_.firmwareFile)) {
        result_.Firmware = PartResult::FileMissing;
        return SetPartStatus(StatusLine::Firmware, kPartFileMissing);
    }
    result_.Firmware =
        WritePart(StatusLine::Firmware, 0, options_.firmwareFile, options_.verifyFirmware);
}

void Sequence::UpdateProject() {
    if (!options_.doProject) return;
    front_.ResetProgress();
    // The folder arrives with its trailing separator; without one the name runs into
    // "bank.bin" and the file is reported missing, as the configurator would see it too.
    std::string bank = options_.projectFolder + "bank.bin";
    if (!IsFile(bank)) {
        result_.Project = PartResult::FileMissing;
        return SetPartStatus(StatusLine::Project, kPartFileMissing);
    }
    result_.Project = WritePart(StatusLine::Project, 1, bank, options_.verifyProject);
}

// Writes one image and, when asked, reads it back and compares. A write that did not start or
// was given up shows "Error" and is not read back: the region holds no known image.
PartResult Sequence::WritePart(StatusLine line, int region, const std::string& image, bool verify) {
    std::uint64_t length = 0;
    int started = worker_->StartWrite(region, image, length);
    SetPartStatus(line, started == kStartOk ? kPartWriting : kPartError);
    bool written =
        started == kStartOk && Follow(line == StatusLine::Firmware ? TransferKind::FirmwareWrite
                                                                   : TransferKind::ProjectWrite);
    if (started == kStartOk && !written) SetPartStatus(line, kPartError);
    Wait(kStepPause);
    if (started == kStartTooLong) return PartResult::TooLong;
    if (started != kStartOk) return PartResult::NotStarted;
    if (!written) return PartResult::WriteFailed;
    if (!verify) {
        SetPartStatus(line, kPartOk);
        return PartResult::Ok;
    }
    return VerifyPart(line, region, image, length);
}

PartResult Sequence::VerifyPart(StatusLine line, int region, const std::string& image,
                                std::uint64_t length) {
    front_.ResetProgress();
    // Named after the moment the read-back starts.
    read_back_ = line == StatusLine::Firmware
                     ? FirmwareReadBackName(options_.firmwareFile, LocalTimeNow())
                     : ProjectReadBackName(options_.projectFolder, LocalTimeNow());
    int started = worker_->StartRead(region, static_cast<std::uint32_t>(length), read_back_);
    SetPartStatus(line, started == kStartOk ? kPartReading : kPartError);
    if (started == kStartOk &&
        !Follow(line == StatusLine::Firmware ? TransferKind::FirmwareReadBack
                                             : TransferKind::ProjectReadBack)) {
        Remove(read_back_);
        read_back_.clear();
        SetPartStatus(line, kPartError);
        return PartResult::ReadBackFailed;
    }
    bool same = CompareFiles(image, read_back_);
    read_back_.clear();
    SetPartStatus(line, same ? kPartOk : kPartErrorAfterRead);
    if (started != kStartOk) return PartResult::ReadBackNotStarted;
    return same ? PartResult::Ok : PartResult::Differs;
}

// Follows the transfer that was just started; true when it ran to its end.
bool Sequence::Follow(TransferKind what) {
    front_.FollowTransfer(*worker_, what);
    if (front_.StopRequested()) throw SequenceStopped{};
    return !worker_->LastTransferFailed();
}

void Sequence::Show(int init, int firmware, int project) {
    init_status_ = init;
    firmware_status_ = firmware;
    project_status_ = project;
    front_.ShowStatus(init, firmware, project);
}

void Sequence::SetPartStatus(StatusLine line, int code) {
    if (line == StatusLine::Firmware)
        Show(init_status_, code, project_status_);
    else
        Show(init_status_, firmware_status_, code);
}

void Sequence::Wait(std::chrono::milliseconds time) {
    front_.Pause(time);
    if (front_.StopRequested()) throw SequenceStopped{};
}

// A stopped sequence: the worker ends its transfer after the frame on the line (removing a
// partial read-back), then a read-back it completed but that was not compared yet goes too.
void Sequence::Abandon() {
    worker_.reset();
    if (!read_back_.empty()) Remove(read_back_);
    read_back_.clear();
    if (result_.Device != DeviceResult::Ready) return;  // stopped before the device check
    // The part under way is the first one not yet ended, unless an earlier one failed.
    for (PartResult* part : {&result_.Firmware, &result_.Project}) {
        if (*part == PartResult::NotReached) *part = PartResult::Stopped;
        if (*part != PartResult::Ok && *part != PartResult::NotAsked) break;
    }
}

}  // namespace

DeviceResult JudgeDevice(std::int32_t protection_word, int port_ok, bool answered) {
    if (!ProtectionAccepted(protection_word)) return DeviceResult::Protected;
    if (port_ok != 1) return DeviceResult::NotFound;
    return answered ? DeviceResult::Ready : DeviceResult::Protected;
}

bool ConfigurationMayFollow(int firmware_status) {
    return firmware_status == kPartNotUsed || firmware_status == kPartOk;
}

SequenceResult RunUpdateSequence(const UpdateArguments& options, SequenceFront& front,
                                 const WorkerMaker& make_worker) {
    return Sequence(options, front, make_worker).Run();
}

}  // namespace updater
