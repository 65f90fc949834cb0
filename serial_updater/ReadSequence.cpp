// Reading a device back without writing to it: the configuration image and the firmware region.
#include "serial_updater/ReadSequence.h"

#include <exception>
#include <stdexcept>

#include "serial_updater/ReadSink.h"
#include "serial_updater/SequenceSteps.h"

namespace updater {
namespace {

// Puts the blocks read at the end of a byte vector.
class MemorySink final : public ReadSink {
  public:
    // Has to be called before a transfer starts; the vector must stay in place until that transfer
    // has ended.
    void Into(std::vector<std::uint8_t>& bytes) { bytes_ = &bytes; }
    // Runs on the worker's thread, so the vector belongs to the worker while a read is under way.
    bool Append(const std::uint8_t* bytes, std::size_t count) override {
        bytes_->insert(bytes_->end(), bytes, bytes + count);
        return true;
    }

  private:
    std::vector<std::uint8_t>* bytes_ = nullptr;
};

// Rounds up to a multiple of kBlockSize: 300 gives (300 + 127) / 128 = 3 blocks, so 384, while 128
// stays 128 and 0 stays 0.
std::uint32_t WholeBlocks(std::uint32_t length) {
    return (length + kBlockSize - 1) / kBlockSize * kBlockSize;
}

class Reader : private SequenceSteps {
  public:
    Reader(const ReadRequest& request, SequenceFront& front, const WorkerMaker& make)
        : SequenceSteps(front, make), request_(request) {}

    ReadResult Run();

  private:
    PartOutcome ReadConfiguration();
    PartOutcome ReadFirmware();
    PartOutcome Failed(StatusLine line, PartName part);
    bool ReadBlocks(int region, std::uint32_t offset, std::uint32_t length,
                    std::vector<std::uint8_t>& into, TransferKind what);
    void Abandon();

    const ReadRequest& request_;
    ReadResult result_;
    MemorySink sink_;  // outlives every transfer, also one abandoned by a stop
};

ReadResult Reader::Run() {
    const bool configuration = static_cast<bool>(request_.configuration);
    const bool firmware = request_.firmwareLength > 0;
    SequenceOutcome& outcome = result_.outcome;
    outcome.mode = SequenceOutcome::Mode::Read;
    outcome.port = request_.portDevice;
    outcome.device.kind = OutcomeKind::NotReached;
    outcome.configuration.kind = configuration ? OutcomeKind::NotReached : OutcomeKind::NotAsked;
    outcome.firmware.kind = firmware ? OutcomeKind::NotReached : OutcomeKind::NotAsked;
    try {
        Show(kInitWaiting, firmware ? kPartWaiting : kPartNotUsed,
             configuration ? kPartWaiting : kPartNotUsed);
        OpenDevice(request_.portDevice);
        outcome.device = CheckDevice();
        if (outcome.device.kind == OutcomeKind::Ready) {
            if (configuration) outcome.configuration = ReadConfiguration();
            if (firmware && Succeeded(outcome.configuration)) outcome.firmware = ReadFirmware();
        }
    } catch (const SequenceStopped&) {
        Abandon();
    }
    result_.Worker = std::move(worker_);
    return std::move(result_);
}

// The first block says how long the image is; only the blocks it takes are read after it.
PartOutcome Reader::ReadConfiguration() {
    front_.ResetProgress();
    SetPartStatus(StatusLine::Project, kPartReading);
    std::vector<std::uint8_t>& bytes = result_.configurationBytes;
    if (!ReadBlocks(1, 0, kBlockSize, bytes, TransferKind::ProjectRead)) {
        return Failed(StatusLine::Project, PartName::Configuration);
    }
    std::uint32_t whole = 0;
    try {
        whole = WholeBlocks(request_.configuration(bytes));
        if (whole > kConfigurationRegion.Size()) {
            throw std::length_error("the image is longer than the configuration region");
        }
    } catch (const std::exception& refused) {
        SetPartStatus(StatusLine::Project, kPartErrorAfterRead);
        PartOutcome notImage{PartName::Configuration, OutcomeKind::NotAnImage, Step::Read,
                             kConfigurationRegion.First};
        notImage.detail = refused.what();
        return notImage;
    }
    if (whole > bytes.size()) {
        const auto offset = static_cast<std::uint32_t>(bytes.size());
        if (!ReadBlocks(1, offset, whole - offset, bytes, TransferKind::ProjectRead)) {
            return Failed(StatusLine::Project, PartName::Configuration);
        }
    }
    SetPartStatus(StatusLine::Project, kPartOk);
    return {PartName::Configuration, OutcomeKind::Read, Step::Read};
}

PartOutcome Reader::ReadFirmware() {
    front_.ResetProgress();
    SetPartStatus(StatusLine::Firmware, kPartReading);
    if (!ReadBlocks(0, 0, request_.firmwareLength, result_.firmwareBytes,
                    TransferKind::FirmwareRead)) {
        return Failed(StatusLine::Firmware, PartName::Firmware);
    }
    SetPartStatus(StatusLine::Firmware, kPartOk);
    return {PartName::Firmware, OutcomeKind::Read, Step::Read};
}

PartOutcome Reader::Failed(StatusLine line, PartName part) {
    SetPartStatus(line, kPartError);
    return TransferFailure(part, Step::Read, worker_->LastTransfer());
}

// True when the transfer ran to its end and brought every block asked for, whole.
bool Reader::ReadBlocks(int region, std::uint32_t offset, std::uint32_t length,
                        std::vector<std::uint8_t>& into, TransferKind what) {
    sink_.Into(into);
    const std::size_t before = into.size();
    return worker_->StartRead(region, offset, length, sink_) == kStartOk && Follow(what) &&
           into.size() == before + WholeBlocks(length);
}

// A stopped read: the worker ends its transfer after the frame on the line; the part under way
// is the first one not yet ended.
void Reader::Abandon() {
    SequenceOutcome& outcome = result_.outcome;
    const std::uint32_t address = worker_ ? worker_->Address() : 0;
    worker_.reset();
    if (outcome.device.kind != OutcomeKind::Ready) {
        outcome.device = {PartName::Device, OutcomeKind::Stopped, Step::Check};
        return;
    }
    for (PartOutcome* part : {&outcome.configuration, &outcome.firmware}) {
        if (part->kind == OutcomeKind::NotReached) {
            *part = {part->part, OutcomeKind::Stopped, Step::Read, address};
            break;
        }
    }
}

}  // namespace

ReadResult RunReadSequence(const ReadRequest& request, SequenceFront& front,
                           const WorkerMaker& make_worker) {
    return Reader(request, front, make_worker).Run();
}

}  // namespace updater
