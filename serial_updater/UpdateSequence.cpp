// The update sequence without a window: device check, firmware, configuration, each read back.
#include "serial_updater/UpdateSequence.h"

#include <filesystem>

#include "platform/Paths.h"
#include "serial_updater/BootWorker.h"
#include "serial_updater/ReadBack.h"
#include "serial_updater/SequenceSteps.h"

namespace updater {
namespace {

namespace fs = std::filesystem;
using tessel::platform::PathFromUtf8;

// A path of the command line as the user reads it: quoted, with the system's separators.
std::string Shown(const std::string& path) {
    return "\"" + tessel::platform::ShownPath(PathFromUtf8(path)) + "\"";
}

bool IsFile(const std::string& path) {
    std::error_code ignored;
    return fs::is_regular_file(PathFromUtf8(path), ignored);
}

// The file's length in bytes; 0 when it cannot be told.
std::uint64_t FileLength(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t length = fs::file_size(PathFromUtf8(path), ec);
    return ec ? 0 : length;
}

// What the read-back of an image of `length` bytes writes: whole blocks.
std::uint64_t ReadBackLength(std::uint64_t length) {
    return (length + kBlockSize - 1) / kBlockSize * kBlockSize;
}

// One part of the update, firmware or configuration: what the command line asks for it, and its
// read-back file.
struct Part {
    StatusLine line;
    int region;
    const char* name;
    bool asked;
    bool verify;
    std::string image;
    fs::path readBackFolder;
    const char* readBackPrefix;
    TransferKind writing, reading;
    ReadBackFile readBack;
};

class Sequence : private SequenceSteps {
  public:
    Sequence(const UpdateArguments& options, SequenceFront& front, const WorkerMaker& make);

    SequenceResult Run();

  private:
    bool PrepareParts();
    bool PreparePart(Part& part, PartResult& result);
    bool DeviceReady();
    PartResult UpdatePart(Part& part);
    PartResult WritePart(Part& part);
    PartResult VerifyPart(Part& part, std::uint64_t length);
    void Abandon();
    PartResult StoppedPart() const;

    const UpdateArguments& options_;
    SequenceResult result_;
    Part firmware_;
    Part project_;
    const Part* current_ = nullptr;  // the part under way
    bool written_ = false;           // and whether its write has ended whole
};

Sequence::Sequence(const UpdateArguments& options, SequenceFront& front, const WorkerMaker& make)
    : SequenceSteps(front, make),
      options_(options),
      firmware_{StatusLine::Firmware,
                0,
                "firmware",
                options.doFirmware,
                options.verifyFirmware,
                options.firmwareFile,
                PathFromUtf8(options.firmwareFile).parent_path(),
                kFirmwareReadBackPrefix,
                TransferKind::FirmwareWrite,
                TransferKind::FirmwareReadBack,
                {}},
      // The folder arrives with its trailing separator; without one the name runs into
      // "bank.bin" and the file is reported missing, as the configurator would see it too.
      project_{StatusLine::Project,
               1,
               "configuration",
               options.doProject,
               options.verifyProject,
               options.projectFolder + "bank.bin",
               PathFromUtf8(options.projectFolder),
               kProjectReadBackPrefix,
               TransferKind::ProjectWrite,
               TransferKind::ProjectReadBack,
               {}} {}

SequenceResult Sequence::Run() {
    result_.Firmware = options_.doFirmware ? PartResult::NotReached : PartResult::NotAsked;
    result_.Project = options_.doProject ? PartResult::NotReached : PartResult::NotAsked;
    try {
        Show(kInitWaiting, options_.doFirmware ? kPartWaiting : kPartNotUsed,
             options_.doProject ? kPartWaiting : kPartNotUsed);
        if (PrepareParts()) {
            OpenDevice(options_.portDevice);
            if (DeviceReady()) {
                result_.Firmware = UpdatePart(firmware_);
                Wait(kStepPause);
                if (ConfigurationMayFollow(firmware_status_))
                    result_.Project = UpdatePart(project_);
            }
        }
    } catch (const SequenceStopped&) {
        Abandon();
    }
    firmware_.readBack.Remove();
    project_.readBack.Remove();
    result_.Worker = std::move(worker_);
    return std::move(result_);
}

// Before the port is opened, what would otherwise fail only after the device was written to: an
// empty image, and a read-back file that cannot be created. The read-back files are created now
// and kept open until their comparison.
bool Sequence::PrepareParts() {
    if (!PreparePart(firmware_, result_.Firmware) || !PreparePart(project_, result_.Project)) {
        result_.Device = DeviceResult::NotTried;
        return false;
    }
    return true;
}

bool Sequence::PreparePart(Part& part, PartResult& result) {
    if (!part.asked || !IsFile(part.image)) return true;  // a missing image is shown in its turn
    const std::uint64_t length = FileLength(part.image);
    if (length == 0) {
        result = PartResult::Empty;
        result_.Reason =
            "The " + std::string(part.name) + " image " + Shown(part.image) + " is empty.";
    } else if (part.verify && !part.readBack.Create(part.readBackFolder, part.readBackPrefix,
                                                    LocalTimeNow(), ReadBackLength(length))) {
        result = PartResult::ReadBackNotStarted;
        result_.Reason =
            "The " + std::string(part.name) +
            " read-back file cannot be created: " + part.readBack.Error() +
            ". Check that one of them may be written and has room, then run the update again.";
    } else {
        return true;
    }
    SetPartStatus(part.line, kPartError);
    return false;
}

bool Sequence::DeviceReady() {
    result_.Device = CheckDevice();
    result_.PortError = port_error_;
    if (result_.Device != DeviceResult::Ready) return false;
    Wait(kStepPause);
    return true;
}

PartResult Sequence::UpdatePart(Part& part) {
    current_ = &part;
    written_ = false;
    if (!part.asked) return PartResult::NotAsked;
    if (part.line == StatusLine::Project) front_.ResetProgress();
    if (const std::string problem = tessel::platform::NotAFile(PathFromUtf8(part.image));
        !problem.empty()) {
        // The line says "not found"; what stands there instead is said beside it.
        if (tessel::platform::FileExists(PathFromUtf8(part.image))) {
            result_.Reason = "The " + std::string(part.name) + " image " + Shown(part.image) + " " +
                             problem + ".";
        }
        SetPartStatus(part.line, kPartFileMissing);
        return PartResult::FileMissing;
    }
    return WritePart(part);
}

// Writes one image and, when asked, reads it back and compares. A write that did not start or
// was given up shows "Error" and is not read back: the region holds no known image.
PartResult Sequence::WritePart(Part& part) {
    std::uint64_t length = 0;
    int started = worker_->StartWrite(part.region, part.image, length);
    SetPartStatus(part.line, started == kStartOk ? kPartWriting : kPartError);
    bool written = started == kStartOk && Follow(part.writing);
    written_ = written;
    if (started == kStartOk && !written) SetPartStatus(part.line, kPartError);
    Wait(kStepPause);
    if (started == kStartTooLong) return PartResult::TooLong;
    if (started != kStartOk) return PartResult::NotStarted;
    if (!written) return PartResult::WriteFailed;
    if (!part.verify) {
        SetPartStatus(part.line, kPartOk);
        return PartResult::Ok;
    }
    return VerifyPart(part, length);
}

PartResult Sequence::VerifyPart(Part& part, std::uint64_t length) {
    front_.ResetProgress();
    int started =
        worker_->StartRead(part.region, static_cast<std::uint32_t>(length), part.readBack);
    SetPartStatus(part.line, started == kStartOk ? kPartReading : kPartError);
    if (started == kStartOk && !Follow(part.reading)) {
        // A file that could not be written is no fault of the line or the device.
        const std::string write_error = part.readBack.WriteError();
        part.readBack.Remove();
        SetPartStatus(part.line, kPartError);
        if (write_error.empty()) return PartResult::ReadBackFailed;
        result_.Reason = "The " + std::string(part.name) +
                         " was written whole, but its read-back could not be kept: " + write_error +
                         ". Make room there, then run the update again.";
        return PartResult::ReadBackFileFailed;
    }
    bool same = started == kStartOk && part.readBack.Holds(PathFromUtf8(part.image));
    part.readBack.Remove();
    SetPartStatus(part.line, same ? kPartOk : kPartErrorAfterRead);
    if (started != kStartOk) return PartResult::ReadBackNotStarted;
    return same ? PartResult::Ok : PartResult::Differs;
}

// How the part under way ends when the sequence is stopped: a write that ended whole is not
// partial; its check, if one was asked, did not end.
PartResult Sequence::StoppedPart() const {
    if (!written_) return PartResult::Stopped;
    return current_ && current_->verify ? PartResult::CheckStopped : PartResult::Ok;
}

// A stopped sequence: the worker ends its transfer after the frame on the line, then the
// read-back files go (Run removes them).
void Sequence::Abandon() {
    worker_.reset();
    if (result_.Device != DeviceResult::Ready) return;  // stopped before the device check
    // The part under way is the first one not yet ended, unless an earlier one failed.
    for (auto [part, which] :
         {std::pair{&result_.Firmware, &firmware_}, std::pair{&result_.Project, &project_}}) {
        if (*part == PartResult::NotReached) {
            *part = which == current_ ? StoppedPart() : PartResult::Stopped;
        }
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
