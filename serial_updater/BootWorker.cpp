// The worker thread that owns the serial port and moves images to and from the device in
// 128-byte blocks, with the retry rules.
#include "serial_updater/BootWorker.h"

#include <algorithm>
#include <filesystem>

#include "serial_updater/SerialPort.h"

namespace updater {
namespace {

// Value that wakes the idle worker for good; never seen by the window.
constexpr int Quit_Request = -1;

}  // namespace

BootWorker::BootWorker(std::string port_name, const Time_Budgets& budgets)
    : BootWorker(std::move(port_name), std::make_unique<SerialPort>(), steady_, budgets) {}

BootWorker::BootWorker(std::string port_name, std::unique_ptr<Line> line, Pacer& pacer,
                       const Time_Budgets& budgets)
    : port_name_(std::move(port_name)),
      line_(std::move(line)),
      pacer_(pacer),
      budgets_(budgets),
      thread_([this] { Run(); }) {}

BootWorker::~BootWorker() {
    stopping_.store(true);
    line_->Stop_Waiting();
    int idle = Idle;
    if (request_.compare_exchange_strong(idle, Quit_Request)) request_.notify_one();
    thread_.join();
}

// ---- window side ----------------------------------------------------------------------------

void BootWorker::Begin_Transfer(Region region, std::uint32_t length) {
    memory_ = Program_Memory;
    start_address_.store(region.First);
    address_.store(region.First);
    end_address_.store(region.First + length);
    resend_ = false;
    transfer_failed_.store(false);
}

void BootWorker::Publish(Request_Code request) {
    request_.store(request, std::memory_order_release);
    request_.notify_one();
}

int BootWorker::Start_Write(int region, const std::string& file_name, std::uint64_t& length) {
    if (Request() != Idle) return Start_Busy;
    auto where = Region_Of(region);
    std::error_code error;
    auto size = std::filesystem::file_size(file_name, error);
    image_.reset(std::fopen(file_name.c_str(), "rb"));
    if (!where || !image_ || error) {
        image_.reset();
        return Start_File_Error;
    }
    if (size > where->Size()) {
        image_.reset();
        return Start_Too_Long;
    }
    length = size;
    Begin_Transfer(*where, static_cast<std::uint32_t>(size));
    Publish(Write);
    return Start_Ok;
}

int BootWorker::Start_Read(int region, std::uint32_t length, const std::string& file_name) {
    if (Request() != Idle) return Start_Busy;
    auto where = Region_Of(region);
    if (!where || !read_back_.Create(file_name)) return Start_File_Error;
    Begin_Transfer(*where, length == 0 ? where->Size() : length);
    Publish(Read);
    return Start_Ok;
}

int BootWorker::Start_Read_Protection() {
    if (Request() != Idle) return Start_Busy;
    Begin_Transfer({Protection_Address, Protection_Address + Block_Size}, Block_Size);
    protection_word_.store(-1);
    Publish(Read_Protection);
    return Start_Ok;
}

// ---- worker thread --------------------------------------------------------------------------

void BootWorker::Run() {
    Open_Port();
    while (!stopping_.load()) {
        switch (request_.load(std::memory_order_acquire)) {
            case Idle:
                // Idle costs nothing: the thread sleeps until the window publishes a request.
                request_.wait(Idle, std::memory_order_acquire);
                break;
            case Write:
                Write_Step();
                break;
            case Read:
                Read_Step();
                break;
            case Read_Protection:
                Read_Protection_Step();
                break;
            default:
                break;
        }
    }
    if (Request() != Idle && Request() != Quit_Request) Finish(false);
}

std::string BootWorker::Port_Error() const {
    std::lock_guard lock(port_error_lock_);
    return port_error_;
}

void BootWorker::Open_Port() {
    port_ok_.store(0);
    if (!line_->Open(port_name_) || !line_->Raise_Dtr()) {
        std::lock_guard lock(port_error_lock_);
        port_error_ = line_->Last_Error();
        return;
    }
    port_ok_.store(1, std::memory_order_release);
}

void BootWorker::Write_Step() {
    if (address_.load() >= end_address_.load()) return Finish(true);
    if (!resend_) {
        block_.fill(0);
        std::fread(block_.data(), 1, Block_Size, image_.get());
        if (std::ferror(image_.get())) return Finish(false);
    }
    resend_ = false;
    Note_Try();
    if (Send_Block(memory_, address_.load()) && Wait_Ack()) {
        Block_Done();
        if (address_.load() >= end_address_.load()) Finish(true);
        return;
    }
    resend_ = true;
    if (Give_Up_Block()) return Finish(false);
    Settle();
}

void BootWorker::Read_Step() {
    if (address_.load() >= end_address_.load()) return Finish(true);
    Note_Try();
    if (Send_Command(memory_, address_.load(), Block_Size, Command_Read) && Receive_Block()) {
        if (!read_back_.Append(block_.data(), block_length_)) return Finish(false);
        Block_Done();
        if (address_.load() >= end_address_.load()) Finish(true);
        return;
    }
    if (Give_Up_Block()) return Finish(false);
    pacer_.Sleep_Until(pacer_.Now() + Read_Retry_Pause);
}

void BootWorker::Read_Protection_Step() {
    // One try only. A device that does not answer reads as 0, since the block was cleared, and the
    // read counts as failed; a spoiled reply gives the bytes as decoded, which are refused unless
    // they happen to be right.
    Send_Command(Program_Memory, Protection_Address, Block_Size, Command_Read) && Receive_Block();
    protection_word_.store(Protection_Word_Of(block_));
    Finish(reply_taken_);
}

void BootWorker::Block_Done() {
    address_.fetch_add(Block_Size);
    ++blocks_done_;
    block_failures_ = 0;
    block_first_try_.reset();
}

void BootWorker::Note_Try() {
    if (!block_first_try_) block_first_try_ = pacer_.Now();
}

// Counts a failed try of the current block; true when the block, and so the transfer, is lost.
bool BootWorker::Give_Up_Block() {
    if (stopping_.load()) return true;
    ++block_failures_;
    return block_failures_ > Max_Block_Retries ||
           pacer_.Now() - *block_first_try_ >= budgets_.Block_Give_Up;
}

void BootWorker::Finish(bool ok) {
    image_.reset();
    if (read_back_.Is_Open()) {
        if (ok)
            ok = read_back_.Commit();
        else
            read_back_.Discard();
    }
    block_failures_ = 0;
    block_first_try_.reset();
    transfer_failed_.store(!ok);
    request_.store(Idle, std::memory_order_release);
}

// ---- exchanges ------------------------------------------------------------------------------

bool BootWorker::Send(const std::string& frame) {
    if (Port_Ok() != 1) return false;
    line_->Purge_Send();
    line_->Purge_Receive();
    bool sent = line_->Write(frame);
    sent_at_ = pacer_.Now();
    return sent;
}

bool BootWorker::Send_Command(std::uint8_t memory, std::uint32_t address, std::uint16_t count,
                              std::uint8_t command) {
    return Send(Command_Frame(memory, address, count, command));
}

bool BootWorker::Send_Block(std::uint8_t memory, std::uint32_t address) {
    return Send(Write_Frame(memory, address, block_));
}

// Waits on the line until the watch decides: the characters it asks for, or nothing when it
// gives up (or the worker is being stopped).
template <typename Watch>
std::optional<std::string> BootWorker::Await_Reply(Watch& watch) {
    for (;;) {
        if (stopping_.load()) return std::nullopt;
        int waiting = line_->Waiting();
        Reply_Decision decision = watch.On_Look(pacer_.Now(), waiting);
        switch (decision.Step) {
            case Reply_Step::Give_Up:
                return std::nullopt;
            case Reply_Step::Read:
                return line_->Read(decision.Count);
            case Reply_Step::Wait:
                line_->Wait_For_Input(waiting, decision.Until);
                break;
        }
    }
}

bool BootWorker::Wait_Ack() {
    if (Port_Ok() != 1) return false;
    Ack_Watch watch(sent_at_, budgets_.Ack_Wait, ack_gap_);
    auto reply = Await_Reply(watch);
    ack_taken_at_ = pacer_.Now();
    return reply && Ack_Ok(*reply);
}

bool BootWorker::Receive_Block() {
    block_.fill(0);
    block_length_ = 0;
    reply_taken_ = false;
    if (Port_Ok() != 1) return false;
    Data_Watch watch(sent_at_, budgets_.Data_Wait);
    auto reply = Await_Reply(watch);
    reply_taken_ = reply.has_value();
    bool ok = false;
    if (reply) {
        Data_Reply decoded = Decode_Data_Reply(*reply);
        block_ = decoded.Block;
        block_length_ = decoded.Length;
        ok = decoded.Ok;
    }
    // Whatever came after the reply belongs to no request.
    if (int left = line_->Waiting(); left > 0) line_->Read(left);
    return ok;
}

// Lets the line fall quiet after a failed acknowledgement, discarding what still comes. When
// something came, the acknowledgement was taken before its tail had arrived. Once may be a hiccup
// of the line; when it happens again within Tail_Habit_Blocks blocks, the device or its adapter
// pauses inside its acknowledgements as a habit, and from then on they wait that much longer for
// quiet, so the tail no longer spoils the reply after them.
void BootWorker::Settle() {
    if (Port_Ok() != 1) return;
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
        if (now - last_arrival >= Settle_Quiet || now - start >= Settle_Limit) break;
        line_->Wait_For_Input(0, std::min(last_arrival + Settle_Quiet, start + Settle_Limit));
    }
    if (!tail_seen) return;
    if (last_tail_block_ && blocks_done_ - *last_tail_block_ <= Tail_Habit_Blocks) {
        auto needed = (last_arrival - ack_taken_at_) + ack_gap_ + Ack_Quiet_Gap;
        ack_gap_ = std::min<Pacer::Clock::duration>(std::max(ack_gap_, needed), Longest_Ack_Gap);
    }
    last_tail_block_ = blocks_done_;
}

}  // namespace updater
