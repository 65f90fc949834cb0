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
    void Into(std::vector<std::uint8_t>& bytes) { bytes_ = &bytes; }
    bool Append(const std::uint8_t* bytes, std::size_t count) override {
        bytes_->insert(bytes_->end(), bytes, bytes + count);
        return true;
    }

  private:
    std::vector<std::uint8_t>* bytes_ = nullptr;
};

std::uint32_t WholeBlocks(std::uint32_t length) {
    return (length + kBlockSize - 1) / kBlockSize * kBlockSize;
}

class Reader : private SequenceSteps {
  public:
    Reader(const ReadRequest& request, SequenceFront& front, const WorkerMaker& make)
        : SequenceSteps(front, make), request_(request) {}

    ReadResult Run();

  private:
    PartResult ReadConfiguration();
    PartResult ReadFirmware();
    PartResult Failed(StatusLine line);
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
    result_.Configuration = configuration ? PartResult::NotReached : PartResult::NotAsked;
    result_.Firmware = firmware ? PartResult::NotReached : PartResult::NotAsked;
    try {
        Show(kInitWaiting, firmware ? kPartWaiting : kPartNotUsed,
             configuration ? kPartWaiting : kPartNotUsed);
        OpenDevice(request_.portDevice);
        result_.Device = CheckDevice();
        result_.PortError = port_error_;
        if (result_.Device == DeviceResult::Ready) {
            if (configuration) result_.Configuration = ReadConfiguration();
            const bool mayFollow = result_.Configuration == PartResult::NotAsked ||
                                   result_.Configuration == PartResult::Ok;
            if (firmware && mayFollow) result_.Firmware = ReadFirmware();
        }
    } catch (const SequenceStopped&) {
        Abandon();
    }
    result_.Worker = std::move(worker_);
    return std::move(result_);
}

// The first block says how long the image is; only the blocks it takes are read after it.
PartResult Reader::ReadConfiguration() {
    front_.ResetProgress();
    SetPartStatus(StatusLine::Project, kPartReading);
    std::vector<std::uint8_t>& bytes = result_.configurationBytes;
    if (!ReadBlocks(1, 0, kBlockSize, bytes, TransferKind::ProjectRead)) {
        return Failed(StatusLine::Project);
    }
    std::uint32_t whole = 0;
    try {
        whole = WholeBlocks(request_.configuration(bytes));
        if (whole > kConfigurationRegion.Size()) {
            throw std::length_error("the image is longer than the configuration region");
        }
    } catch (const std::exception& refused) {
        result_.Refusal = refused.what();
        SetPartStatus(StatusLine::Project, kPartErrorAfterRead);
        return PartResult::NotAnImage;
    }
    if (whole > bytes.size()) {
        const auto offset = static_cast<std::uint32_t>(bytes.size());
        if (!ReadBlocks(1, offset, whole - offset, bytes, TransferKind::ProjectRead)) {
            return Failed(StatusLine::Project);
        }
    }
    SetPartStatus(StatusLine::Project, kPartOk);
    return PartResult::Ok;
}

PartResult Reader::ReadFirmware() {
    front_.ResetProgress();
    SetPartStatus(StatusLine::Firmware, kPartReading);
    if (!ReadBlocks(0, 0, request_.firmwareLength, result_.firmwareBytes,
                    TransferKind::FirmwareRead)) {
        return Failed(StatusLine::Firmware);
    }
    SetPartStatus(StatusLine::Firmware, kPartOk);
    return PartResult::Ok;
}

PartResult Reader::Failed(StatusLine line) {
    SetPartStatus(line, kPartError);
    return PartResult::ReadBackFailed;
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
    worker_.reset();
    if (result_.Device != DeviceResult::Ready) return;
    for (PartResult* part : {&result_.Configuration, &result_.Firmware}) {
        if (*part == PartResult::NotReached) {
            *part = PartResult::Stopped;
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
