// The worker thread that owns the serial port and moves images to and from the device in
// 128-byte blocks, with the retry rules.
#include "serial_updater/BootWorker.h"

#include <algorithm>
#include <filesystem>

#include "platform/Paths.h"
#include "serial_updater/SerialPort.h"

namespace updater {
namespace {

// Value that wakes the idle worker for good; never seen by the window.
constexpr int kQuitRequest = -1;

}  // namespace

BootWorker::BootWorker(std::string port_name, const TimeBudgets& budgets)
    : BootWorker(std::move(port_name), std::make_unique<SerialPort>(), steady_, budgets) {}

BootWorker::BootWorker(std::string port_name, std::unique_ptr<Line> line, Pacer& pacer,
                       const TimeBudgets& budgets)
    : port_name_(std::move(port_name)),
      line_(std::move(line)),
      pacer_(pacer),
      budgets_(budgets),
      thread_([this] { Run(); }) {}

BootWorker::~BootWorker() {
    stopping_.store(true);
    line_->StopWaiting();
    {
        std::lock_guard lock(wake_lock_);
        int idle = Idle;
        request_.compare_exchange_strong(idle, kQuitRequest);
    }
    wake_.notify_one();
    thread_.join();
}

// ---- window side ----------------------------------------------------------------------------

void BootWorker::BeginTransfer(Region region, std::uint32_t length) {
    memory_ = kProgramMemory;
    start_address_.store(region.First);
    address_.store(region.First);
    end_address_.store(region.First + length);
    resend_ = false;
    transfer_failed_.store(false);
    failed_tries_.store(0);
    last_fault_.store(static_cast<int>(TryFault::None));
    file_failed_ = false;
}

void BootWorker::Publish(RequestCode request) {
    {
        std::lock_guard lock(wake_lock_);
        request_.store(request, std::memory_order_release);
    }
    wake_.notify_one();
}

int BootWorker::StartWrite(int region, const std::string& file_name, std::uint64_t& length) {
    if (Request() != Idle) return kStartBusy;
    auto where = RegionOf(region);
    const auto file = tessel::platform::PathFromUtf8(file_name);
    std::error_code error;
    auto size = std::filesystem::file_size(file, error);
    image_.close();
    image_.clear();
    image_.open(file, std::ios::binary);
    if (!where || !image_.is_open() || error) {
        image_.close();
        return kStartFileError;
    }
    if (size > where->Size()) {
        image_.close();
        return kStartTooLong;
    }
    length = size;
    BeginTransfer(*where, static_cast<std::uint32_t>(size));
    Publish(Write);
    return kStartOk;
}

int BootWorker::StartRead(int region, std::uint32_t length, const std::string& file_name) {
    if (Request() != Idle) return kStartBusy;
    if (!RegionOf(region) || !staged_.Create(tessel::platform::PathFromUtf8(file_name))) {
        return kStartFileError;
    }
    return StartRead(region, length, staged_);
}

int BootWorker::StartRead(int region, std::uint32_t length, ReadSink& sink) {
    auto where = RegionOf(region);
    return StartRead(region, 0, length == 0 && where ? where->Size() : length, sink);
}

int BootWorker::StartRead(int region, std::uint32_t offset, std::uint32_t length, ReadSink& sink) {
    if (Request() != Idle) return kStartBusy;
    auto where = RegionOf(region);
    if (!where || offset % kBlockSize != 0 || offset > where->Size() ||
        length > where->Size() - offset) {
        return kStartFileError;
    }
    sink_ = &sink;
    BeginTransfer({where->First + offset, where->End}, length);
    Publish(Read);
    return kStartOk;
}

int BootWorker::StartReadProtection() {
    if (Request() != Idle) return kStartBusy;
    BeginTransfer({kProtectionAddress, kProtectionAddress + kBlockSize}, kBlockSize);
    protection_word_.store(-1);
    Publish(ReadProtection);
    return kStartOk;
}

// ---- worker thread --------------------------------------------------------------------------

void BootWorker::Run() {
    OpenPort();
    while (!stopping_.load()) {
        switch (request_.load(std::memory_order_acquire)) {
            case Idle: {
                // Idle costs nothing: the thread sleeps until the window publishes a request.
                std::unique_lock lock(wake_lock_);
                wake_.wait(lock, [this] { return Request() != Idle; });
                break;
            }
            case Write:
                WriteStep();
                break;
            case Read:
                ReadStep();
                break;
            case ReadProtection:
                ReadProtectionStep();
                break;
            default:
                break;
        }
    }
    if (Request() != Idle && Request() != kQuitRequest) Finish(false);
}

std::string BootWorker::PortError() const {
    std::lock_guard lock(port_error_lock_);
    return port_error_;
}

void BootWorker::OpenPort() {
    port_ok_.store(0);
    if (!line_->Open(port_name_) || !line_->RaiseDtr()) {
        std::lock_guard lock(port_error_lock_);
        port_error_ = line_->LastError();
        return;
    }
    port_ok_.store(1, std::memory_order_release);
}

void BootWorker::WriteStep() {
    if (address_.load() >= end_address_.load()) return Finish(true);
    if (!resend_) {
        block_.fill(0);
        image_.read(reinterpret_cast<char*>(block_.data()), kBlockSize);
        if (image_.bad()) {
            file_failed_ = true;
            return Finish(false);
        }
    }
    resend_ = false;
    NoteTry();
    if (SendBlock(memory_, address_.load()) && WaitAck()) {
        BlockDone();
        if (address_.load() >= end_address_.load()) Finish(true);
        return;
    }
    resend_ = true;
    if (GiveUpBlock()) return Finish(false);
    Settle();
}

void BootWorker::ReadStep() {
    if (address_.load() >= end_address_.load()) return Finish(true);
    NoteTry();
    if (SendCommand(memory_, address_.load(), kBlockSize, kCommandRead) && ReceiveBlock()) {
        if (!sink_->Append(block_.data(), block_length_)) {
            file_failed_ = true;
            return Finish(false);
        }
        BlockDone();
        if (address_.load() >= end_address_.load()) Finish(true);
        return;
    }
    if (GiveUpBlock()) return Finish(false);
    pacer_.SleepUntil(pacer_.Now() + kReadRetryPause);
}

void BootWorker::ReadProtectionStep() {
    // The word is taken from a good reply only. A spoiled one is asked for again, as a block of a
    // read is; silence is not, since a device that does not answer (absent, or not in its boot
    // loader) would only keep the user waiting. The word of a failed read is 0, as the block was
    // cleared, and the read counts as failed.
    NoteTry();
    reply_came_ = false;  // a frame that cannot be sent gets no reply
    if (SendCommand(kProgramMemory, kProtectionAddress, kBlockSize, kCommandRead) &&
        ReceiveBlock()) {
        protection_word_.store(ProtectionWordOf(block_));
        return Finish(true);
    }
    if (GiveUpBlock() || !reply_came_) {
        protection_word_.store(0);
        return Finish(false);
    }
    pacer_.SleepUntil(pacer_.Now() + kReadRetryPause);
}

void BootWorker::BlockDone() {
    address_.fetch_add(kBlockSize);
    ++blocks_done_;
    block_failures_ = block_refusals_ = block_spoiled_ = 0;
    block_first_try_.reset();
    failed_tries_.store(0);
    last_fault_.store(static_cast<int>(TryFault::None));
}

void BootWorker::NoteTry() {
    if (!block_first_try_) block_first_try_ = pacer_.Now();
    try_fault_ = TryFault::None;
}

void BootWorker::NoteFault(TryFault fault) {
    if (try_fault_ == TryFault::None) try_fault_ = fault;
}

// Counts a failed try of the current block; true when the block, and so the transfer, is lost.
// A line that went away does not come back by asking again.
bool BootWorker::GiveUpBlock() {
    if (stopping_.load()) return true;
    if (try_fault_ == TryFault::None) try_fault_ = TryFault::Silence;
    ++block_failures_;
    if (try_fault_ == TryFault::Refused) ++block_refusals_;
    if (try_fault_ == TryFault::Spoiled) ++block_spoiled_;
    failed_tries_.store(block_failures_);
    last_fault_.store(static_cast<int>(try_fault_));
    return try_fault_ == TryFault::LineGone || block_failures_ > kMaxBlockRetries ||
           pacer_.Now() - *block_first_try_ >= budgets_.blockGiveUp;
}

void BootWorker::Finish(bool ok) {
    image_.close();
    if (sink_ && !sink_->End(ok) && ok) {
        ok = false;
        file_failed_ = true;
    }
    sink_ = nullptr;
    {
        std::lock_guard lock(end_lock_);
        end_ = ok ? TransferEnd{}
                  : TransferEnd{true,
                                try_fault_ == TryFault::LineGone,
                                file_failed_,
                                address_.load(),
                                block_failures_,
                                block_refusals_,
                                block_spoiled_};
    }
    block_failures_ = block_refusals_ = block_spoiled_ = 0;
    block_first_try_.reset();
    transfer_failed_.store(!ok);
    request_.store(Idle, std::memory_order_release);
}

TransferEnd BootWorker::LastTransfer() const {
    std::lock_guard lock(end_lock_);
    return end_;
}

RetryState BootWorker::Retrying() const {
    return {failed_tries_.load(), static_cast<TryFault>(last_fault_.load())};
}

// ---- exchanges ------------------------------------------------------------------------------

bool BootWorker::Send(const std::string& frame) {
    if (PortOk() != 1) return false;
    line_->PurgeSend();
    line_->PurgeReceive();
    bool sent = line_->Write(frame);
    sent_at_ = pacer_.Now();
    if (!sent) NoteFault(line_->Waiting() < 0 ? TryFault::LineGone : TryFault::Silence);
    return sent;
}

bool BootWorker::SendCommand(std::uint8_t memory, std::uint32_t address, std::uint16_t count,
                             std::uint8_t command) {
    return Send(CommandFrame(memory, address, count, command));
}

bool BootWorker::SendBlock(std::uint8_t memory, std::uint32_t address) {
    return Send(WriteFrame(memory, address, block_));
}

// Waits on the line until the watch decides: the characters it asks for, or nothing when it
// gives up (or the worker is being stopped).
template <typename Watch>
std::optional<std::string> BootWorker::AwaitReply(Watch& watch) {
    for (;;) {
        if (stopping_.load()) return std::nullopt;
        int waiting = line_->Waiting();
        ReplyDecision decision = watch.OnLook(pacer_.Now(), waiting);
        switch (decision.Step) {
            case ReplyStep::GiveUp:
                return std::nullopt;
            case ReplyStep::Read:
                return line_->Read(decision.Count);
            case ReplyStep::Wait:
                line_->WaitForInput(waiting, decision.Until, decision.Count);
                break;
        }
    }
}

bool BootWorker::WaitAck() {
    if (PortOk() != 1) return false;
    AckWatch watch(sent_at_, budgets_.ackWait, ack_gap_);
    auto reply = AwaitReply(watch);
    ack_taken_at_ = pacer_.Now();
    if (reply && AckOk(*reply)) return true;
    NoteFault(!reply              ? SilenceOrLineGone()
              : IsRefusal(*reply) ? TryFault::Refused
                                  : TryFault::Spoiled);
    return false;
}

TryFault BootWorker::SilenceOrLineGone() {
    return line_->Waiting() < 0 ? TryFault::LineGone : TryFault::Silence;
}

bool BootWorker::ReceiveBlock() {
    block_.fill(0);
    block_length_ = 0;
    reply_came_ = false;
    if (PortOk() != 1) return false;
    DataWatch watch(sent_at_, budgets_.dataWait);
    auto reply = AwaitReply(watch);
    bool ok = false;
    if (reply) {
        DataReply decoded = DecodeDataReply(*reply);
        if (decoded.Ok) {
            block_ = decoded.Block;
            block_length_ = decoded.Length;
        }
        ok = decoded.Ok;
    }
    // Whatever came after the reply, or a reply too short to be taken, belongs to no request.
    const int left = line_->Waiting();
    const std::string rest = left > 0 ? line_->Read(left) : std::string();
    reply_came_ = reply.has_value() || left > 0;
    if (!ok) {
        const std::string_view came = reply ? std::string_view(*reply) : std::string_view(rest);
        NoteFault(left < 0 && !reply ? TryFault::LineGone
                  : !reply_came_     ? TryFault::Silence
                  : IsRefusal(came)  ? TryFault::Refused
                                     : TryFault::Spoiled);
    }
    return ok;
}

// Lets the line fall quiet after a failed acknowledgement, discarding what still comes. When
// something came, the acknowledgement was taken before its tail had arrived. Once may be a hiccup
// of the line; when it happens again within kTailHabitBlocks blocks, the device or its adapter
// pauses inside its acknowledgements as a habit, and from then on they wait that much longer for
// quiet, so the tail no longer spoils the reply after them.
void BootWorker::Settle() {
    if (PortOk() != 1) return;
    const auto start = pacer_.Now();
    auto last_arrival = start;
    bool tail_seen = false;
    while (!stopping_.load()) {
        int waiting = line_->Waiting();
        if (waiting < 0) return;
        auto now = pacer_.Now();
        if (waiting > 0) {
            line_->Read(waiting);
            last_arrival = now;
            tail_seen = true;
        }
        if (now - last_arrival >= kSettleQuiet || now - start >= kSettleLimit) break;
        line_->WaitForInput(0, std::min(last_arrival + kSettleQuiet, start + kSettleLimit), 0);
    }
    if (!tail_seen) return;
    if (last_tail_block_ && blocks_done_ - *last_tail_block_ <= kTailHabitBlocks) {
        auto needed = (last_arrival - ack_taken_at_) + ack_gap_ + kAckQuietGap;
        ack_gap_ = std::min<Pacer::Clock::duration>(std::max(ack_gap_, needed), kLongestAckGap);
    }
    last_tail_block_ = blocks_done_;
}

}  // namespace updater
