// The worker thread that owns the serial port and moves images to and from the device in
// 128-byte blocks, with the retry rules.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "serial_updater/BootProtocol.h"
#include "serial_updater/Line.h"
#include "serial_updater/StagedFile.h"
#include "serial_updater/TimeBudgets.h"

// The worker thread that owns the serial port and moves image files to and from the device in
// 128-byte blocks. The window hands it one request at a time through Request: it fills the
// request's fields while Request is Idle and then publishes the new value; the worker publishes
// Idle again only after it has closed the transfer's file.
namespace updater {

enum RequestCode : int { Idle = 0, Read = 5, Write = 6, ReadProtection = 10 };

// Results of the Start_ calls.
inline constexpr int kStartOk = 1;
inline constexpr int kStartBusy = -1;
inline constexpr int kStartFileError = -2;
inline constexpr int kStartTooLong = -3;  // the image does not fit its region

// Retry budget of one block. Replies that arrive but are wrong fail fast, so a block gets its
// first try and kMaxBlockRetries more; a device that has stopped answering makes each try last
// up to the acknowledgement wait (11 s), so a block is also given up once it has been tried for
// the block budget (30 s): a silent device ends a write within about 33 s and a read within
// about 5 s.
inline constexpr int kMaxBlockRetries = 8;
inline constexpr std::chrono::milliseconds kReadRetryPause{10};

// Before a write block goes again, the line is let fall quiet for kSettleQuiet (at most
// kSettleLimit), so that the rest of the failed reply cannot land in front of the next one. A USB
// adapter's latency timer (16 ms as delivered) holds characters back that long.
inline constexpr std::chrono::milliseconds kSettleQuiet{20};
inline constexpr std::chrono::milliseconds kSettleLimit{250};
// When the tail of an acknowledgement came late twice within kTailHabitBlocks blocks, later
// acknowledgements wait for quiet long enough to take it in, up to kLongestAckGap.
inline constexpr std::uint64_t kTailHabitBlocks = 16;
inline constexpr std::chrono::milliseconds kLongestAckGap{20};

// How one try of a block went wrong: nothing came in time, something came that is no fitting
// reply, the device answered "ERR.", or the line itself went away (an adapter unplugged).
enum class TryFault : int { None, Silence, Spoiled, Refused, LineGone };

// How the last transfer ended; read once Request is Idle again. When it failed on the line: the
// block it was lost at, how often that block was tried and how those tries went.
struct TransferEnd {
    bool failed = false;
    bool lineGone = false;    // the line went away: the transfer was given up at once
    bool fileFailed = false;  // the transfer's file (the image read, or the sink) failed it
    std::uint32_t address = 0;
    int tries = 0;     // tries of that block
    int refusals = 0;  // of them answered "ERR."
    int spoiled = 0;   // of them answered with something that is no fitting reply
    bool operator==(const TransferEnd&) const = default;
};

// While a block is retried: the tries of the block at Address that failed so far, and how the
// last of them went (None while none did).
struct RetryState {
    int failedTries = 0;
    TryFault lastFault = TryFault::None;
};

class BootWorker {
  public:
    // Worker on the machine's serial port PortName; the thread starts and opens it at once.
    explicit BootWorker(std::string port_name, const TimeBudgets& budgets = {});
    // Worker on a given line and clock (the clock must outlive the worker).
    BootWorker(std::string port_name, std::unique_ptr<Line> line, Pacer& pacer,
               const TimeBudgets& budgets = {});
    // Ends the thread: a running transfer is abandoned and its read-back file removed.
    ~BootWorker();
    BootWorker(const BootWorker&) = delete;
    BootWorker& operator=(const BootWorker&) = delete;

    // Sends the whole file into region 0 or 1. kStartOk (and the file's length in length),
    // kStartBusy, kStartFileError when the file cannot be opened, kStartTooLong when it is
    // longer than the region (nothing is sent: it would overwrite what lies behind the region).
    int StartWrite(int region, const std::string& file_name, std::uint64_t& length);
    // Reads length bytes (0: the whole region) of region 0 or 1 in whole blocks into file_name,
    // which appears only when the transfer has succeeded. kStartOk, kStartBusy, kStartFileError.
    int StartRead(int region, std::uint32_t length, const std::string& file_name);
    // The same into a sink of the caller's, which must stay until Request is Idle again.
    // kStartOk, kStartBusy, kStartFileError (no such region).
    int StartRead(int region, std::uint32_t length, ReadSink& sink);
    // The same from `offset` bytes into the region on, a whole number of blocks; kStartFileError
    // also when the bytes asked for reach past the region.
    int StartRead(int region, std::uint32_t offset, std::uint32_t length, ReadSink& sink);
    // Reads the protection word; it is -1 until the read ends and 0 when it failed. A spoiled reply
    // is asked for again as a read block is; the read counts as given up (LastTransferFailed) when
    // no good reply came, at once when nothing came at all.
    int StartReadProtection();

    const std::string& PortName() const { return port_name_; }
    const TimeBudgets& Budgets() const { return budgets_; }
    int PortOk() const { return port_ok_.load(std::memory_order_acquire); }
    // The system's reason when the port did not open; empty before the worker tried, or after
    // it succeeded.
    std::string PortError() const;
    int Request() const { return request_.load(std::memory_order_acquire); }
    std::int32_t ProtectionWord() const { return protection_word_.load(); }
    std::uint32_t Address() const { return address_.load(); }
    std::uint32_t StartAddress() const { return start_address_.load(); }
    std::uint32_t EndAddress() const { return end_address_.load(); }
    // Whether the last transfer was given up; meaningful once Request is back at Idle.
    bool LastTransferFailed() const { return transfer_failed_.load(); }
    // How the last transfer ended; meaningful once Request is back at Idle.
    TransferEnd LastTransfer() const;
    // How the block under way is going; read at any time.
    RetryState Retrying() const;

  private:
    void Run();
    void OpenPort();
    void BeginTransfer(Region region, std::uint32_t length);
    void Publish(RequestCode request);

    void WriteStep();
    void ReadStep();
    void ReadProtectionStep();
    void Finish(bool ok);
    void NoteTry();
    void NoteFault(TryFault fault);
    bool GiveUpBlock();
    void BlockDone();

    bool SendCommand(std::uint8_t memory, std::uint32_t address, std::uint16_t count,
                     std::uint8_t command);
    bool SendBlock(std::uint8_t memory, std::uint32_t address);
    bool Send(const std::string& frame);
    bool WaitAck();
    TryFault SilenceOrLineGone();
    bool ReceiveBlock();
    template <typename Watch>
    std::optional<std::string> AwaitReply(Watch& watch);
    void Settle();

    const std::string port_name_;
    std::unique_ptr<Line> line_;
    SteadyPacer steady_;
    Pacer& pacer_;
    const TimeBudgets budgets_;

    std::atomic<int> port_ok_{0};
    mutable std::mutex port_error_lock_;
    std::string port_error_;
    std::atomic<int> request_{Idle};
    // The idle worker sleeps on this, not on request_ itself: the atomic wait of the MinGW
    // runtime can miss a notification and would leave a published request lying for ever.
    std::mutex wake_lock_;
    std::condition_variable wake_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::int32_t> protection_word_{-1};
    std::atomic<std::uint32_t> start_address_{0};
    std::atomic<std::uint32_t> end_address_{0};
    std::atomic<std::uint32_t> address_{0};
    std::atomic<bool> transfer_failed_{false};
    mutable std::mutex end_lock_;
    TransferEnd end_;  // under end_lock_
    std::atomic<int> failed_tries_{0};
    std::atomic<int> last_fault_{static_cast<int>(TryFault::None)};

    // Request fields: written by the window before it publishes a request, then only by the
    // worker until it publishes Idle.
    std::uint8_t memory_ = kProgramMemory;
    std::ifstream image_;
    ReadSink* sink_ = nullptr;  // where a read puts its blocks
    StagedFile staged_;         // the sink of a read into a named file
    bool resend_ = false;

    // Worker only.
    kBlockBytes block_{};
    std::size_t block_length_ = 0;
    bool reply_came_ = false;  // something came in answer to the last read, whole or spoiled
    TryFault try_fault_ = TryFault::None;  // how the last exchange failed
    int block_refusals_ = 0;
    int block_spoiled_ = 0;
    bool file_failed_ = false;
    Pacer::Clock::time_point sent_at_{};
    Pacer::Clock::time_point ack_taken_at_{};
    Pacer::Clock::duration ack_gap_ = kAckQuietGap;
    std::uint64_t blocks_done_ = 0;
    std::optional<std::uint64_t> last_tail_block_;  // blocks_done_ when a tail last came late
    int block_failures_ = 0;
    std::optional<Pacer::Clock::time_point> block_first_try_;

    std::thread thread_;  // last: starts once everything above exists
};

}  // namespace updater
