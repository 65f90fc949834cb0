// The update sequence without a window: device check, firmware, configuration, each read back.
#include "serial_updater/UpdateSequence.h"

#include <filesystem>

#include "platform/Paths.h"
#include "platform/SystemFile.h"
#include "serial_updater/BootWorker.h"
#include "serial_updater/ReadBack.h"
#include "serial_updater/SequenceSteps.h"

namespace updater {
namespace {

namespace fs = std::filesystem;
using tessel::platform::PathFromUtf8;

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
    PartName name;
    int region;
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
    bool PreparePart(Part& part, PartOutcome& outcome);
    bool DeviceReady();
    PartOutcome UpdatePart(Part& part);
    PartOutcome WritePart(Part& part);
    PartOutcome VerifyPart(Part& part, std::uint64_t length);
    PartOutcome& OutcomeOf(const Part& part);
    void Abandon();
    PartOutcome StoppedPart() const;

    const UpdateArguments& options_;
    SequenceOutcome outcome_;
    Part firmware_;
    Part project_;
    const Part* current_ = nullptr;  // the part under way
    bool written_ = false;           // and whether its write has ended whole
};

Sequence::Sequence(const UpdateArguments& options, SequenceFront& front, const WorkerMaker& make)
    : SequenceSteps(front, make),
      options_(options),
      firmware_{StatusLine::Firmware,
                PartName::Firmware,
                0,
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
               PartName::Configuration,
               1,
               options.doProject,
               options.verifyProject,
               options.projectFolder + "bank.bin",
               PathFromUtf8(options.projectFolder),
               kProjectReadBackPrefix,
               TransferKind::ProjectWrite,
               TransferKind::ProjectReadBack,
               {}} {}

SequenceResult Sequence::Run() {
    outcome_.port = options_.portDevice;
    outcome_.device.kind = OutcomeKind::NotReached;
    for (const Part* part : {&firmware_, &project_}) {
        OutcomeOf(*part).kind = part->asked ? OutcomeKind::NotReached : OutcomeKind::NotAsked;
    }
    try {
        Show(kInitWaiting, options_.doFirmware ? kPartWaiting : kPartNotUsed,
             options_.doProject ? kPartWaiting : kPartNotUsed);
        if (PrepareParts()) {
            OpenDevice(options_.portDevice);
            if (DeviceReady()) {
                outcome_.firmware = UpdatePart(firmware_);
                Wait(kStepPause);
                if (ConfigurationMayFollow(outcome_.firmware))
                    outcome_.configuration = UpdatePart(project_);
            }
        }
    } catch (const SequenceStopped&) {
        Abandon();
    }
    firmware_.readBack.Remove();
    project_.readBack.Remove();
    return {std::move(outcome_), std::move(worker_)};
}

PartOutcome& Sequence::OutcomeOf(const Part& part) {
    return &part == &firmware_ ? outcome_.firmware : outcome_.configuration;
}

// Before the port is opened, what would otherwise fail only after the device was written to: an
// empty image, and a read-back file that cannot be created. The read-back files are created now
// and kept open until their comparison.
bool Sequence::PrepareParts() {
    return PreparePart(firmware_, outcome_.firmware) &&
           PreparePart(project_, outcome_.configuration);
}

bool Sequence::PreparePart(Part& part, PartOutcome& outcome) {
    if (!part.asked || !IsFile(part.image)) return true;  // a missing image is shown in its turn
    const std::uint64_t length = FileLength(part.image);
    if (length == 0) {
        outcome = {part.name, OutcomeKind::FileEmpty, Step::Write};
        outcome.path = part.image;
    } else if (part.verify && !part.readBack.Create(part.readBackFolder, part.readBackPrefix,
                                                    LocalTimeNow(), ReadBackLength(length))) {
        outcome = {part.name, OutcomeKind::ReadBackNotCreated, Step::ReadBack};
        outcome.detail = part.readBack.Error();
    } else {
        return true;
    }
    SetPartStatus(part.line, kPartError);
    return false;
}

bool Sequence::DeviceReady() {
    outcome_.device = CheckDevice();
    if (outcome_.device.kind != OutcomeKind::Ready) return false;
    Wait(kStepPause);
    return true;
}

PartOutcome Sequence::UpdatePart(Part& part) {
    current_ = &part;
    written_ = false;
    if (!part.asked) return {part.name, OutcomeKind::NotAsked};
    if (part.line == StatusLine::Project) front_.ResetProgress();
    if (const std::string problem = tessel::platform::NotAFile(PathFromUtf8(part.image));
        !problem.empty()) {
        // The line says "not found"; what stands there instead is said beside it.
        PartOutcome missing{part.name, OutcomeKind::FileMissing, Step::Write};
        missing.path = part.image;
        if (tessel::platform::FileExists(PathFromUtf8(part.image))) missing.detail = problem;
        SetPartStatus(part.line, kPartFileMissing);
        return missing;
    }
    return WritePart(part);
}

// Writes one image and, when asked, reads it back and compares. A write that did not start or
// was given up shows "Error" and is not read back: the region holds no known image.
PartOutcome Sequence::WritePart(Part& part) {
    std::uint64_t length = 0;
    int started = worker_->StartWrite(part.region, part.image, length);
    SetPartStatus(part.line, started == kStartOk ? kPartWriting : kPartError);
    bool written = started == kStartOk && Follow(part.writing);
    written_ = written;
    if (started == kStartOk && !written) SetPartStatus(part.line, kPartError);
    const TransferEnd end = worker_->LastTransfer();
    Wait(kStepPause);
    PartOutcome outcome{part.name, OutcomeKind::Written, Step::Write};
    outcome.path = part.image;
    if (started == kStartTooLong) {
        outcome.kind = OutcomeKind::FileTooLong;
        outcome.count =
            static_cast<int>(std::min<std::uint64_t>(FileLength(part.image), INT32_MAX));
    } else if (started != kStartOk || (!written && end.fileFailed)) {
        outcome.kind = OutcomeKind::FileUnreadable;
        outcome.detail = tessel::platform::WhyNotReadable(PathFromUtf8(part.image));
    } else if (!written) {
        outcome = TransferFailure(part.name, Step::Write, end);
    } else if (!part.verify) {
        SetPartStatus(part.line, kPartOk);
    } else {
        return VerifyPart(part, length);
    }
    return outcome;
}

PartOutcome Sequence::VerifyPart(Part& part, std::uint64_t length) {
    front_.ResetProgress();
    int started =
        worker_->StartRead(part.region, static_cast<std::uint32_t>(length), part.readBack);
    SetPartStatus(part.line, started == kStartOk ? kPartReading : kPartError);
    PartOutcome outcome{part.name, OutcomeKind::Verified, Step::ReadBack};
    if (started != kStartOk) {
        SetPartStatus(part.line, kPartErrorAfterRead);
        outcome.kind = OutcomeKind::ReadBackNotCreated;
        return outcome;
    }
    if (!Follow(part.reading)) {
        // A file that could not be written is no fault of the line or the device.
        const std::string write_error = part.readBack.WriteError();
        outcome.path = tessel::platform::PathToUtf8(part.readBack.Path());
        part.readBack.Remove();
        SetPartStatus(part.line, kPartError);
        if (write_error.empty())
            return TransferFailure(part.name, Step::ReadBack, worker_->LastTransfer());
        outcome.kind = OutcomeKind::ReadBackFileFailed;
        outcome.detail = write_error;
        return outcome;
    }
    const ReadBackFile::Comparison compared = part.readBack.Compare(PathFromUtf8(part.image));
    part.readBack.Remove();
    SetPartStatus(part.line, compared.same ? kPartOk : kPartErrorAfterRead);
    if (!compared.same) {
        outcome.kind = OutcomeKind::ReadBackDiffers;
        const Region region = part.region == 0 ? kFirmwareRegion : kConfigurationRegion;
        outcome.address = region.First + static_cast<std::uint32_t>(compared.firstDifference);
    }
    return outcome;
}

// How the part under way ends when the sequence is stopped: a write that ended whole is not
// partial; its check, if one was asked, did not end.
PartOutcome Sequence::StoppedPart() const {
    PartOutcome stopped{current_->name, OutcomeKind::Stopped, Step::Write};
    if (worker_) stopped.address = worker_->Address();
    if (!written_) return stopped;
    if (!current_->verify) return {current_->name, OutcomeKind::Written, Step::Write};
    stopped.step = Step::ReadBack;
    return stopped;
}

// A stopped sequence: the worker ends its transfer after the frame on the line, then the
// read-back files go (Run removes them).
void Sequence::Abandon() {
    if (outcome_.device.kind != OutcomeKind::Ready) {
        // Stopped before the device was judged.
        outcome_.device = {PartName::Device, OutcomeKind::Stopped, Step::Check};
        worker_.reset();
        return;
    }
    // The part under way is the first one not yet ended, unless an earlier one failed.
    for (const Part* part : {&firmware_, &project_}) {
        PartOutcome& outcome = OutcomeOf(*part);
        if (outcome.kind == OutcomeKind::NotReached) {
            // A part that had not begun is stopped before its first block.
            outcome = part == current_ ? StoppedPart()
                                       : PartOutcome{part->name, OutcomeKind::Stopped, Step::Write,
                                                     RegionOf(part->region)->First};
        }
        if (!Succeeded(outcome)) break;
    }
    worker_.reset();
}
}  // namespace

SequenceResult RunUpdateSequence(const UpdateArguments& options, SequenceFront& front,
                                 const WorkerMaker& make_worker) {
    return Sequence(options, front, make_worker).Run();
}

}  // namespace updater
