// The boot loader's frames and replies: building requests, judging acknowledgements and data.
#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The boot loader's serial protocol: request frames, the two kinds of reply, the memory map, and
// the rules that decide from the characters waiting, and the time, when a reply is complete.
// Everything here is pure, so the worker thread only moves characters and the rules can be tested
// with literal strings and made-up times.
namespace updater {

inline constexpr std::size_t kBlockSize = 128;
using kBlockBytes = std::array<std::uint8_t, kBlockSize>;

// Memory selector and commands of a request frame.
inline constexpr std::uint8_t kProgramMemory = 0x00;
inline constexpr std::uint8_t kCommandWrite = 0x02;
inline constexpr std::uint8_t kCommandRead = 0x03;

// A region of program memory: first address and one past the last.
struct Region {
    std::uint32_t First;
    std::uint32_t End;
    std::uint32_t Size() const { return End - First; }
};
inline constexpr Region kFirmwareRegion{0x4000, 0x24000};        // 128 KiB, region 0
inline constexpr Region kConfigurationRegion{0x24000, 0x28000};  // 16 KiB, region 1
inline constexpr std::uint32_t kProtectionAddress = 0x3F000;

// Region 0 or 1; nothing for any other number.
std::optional<Region> RegionOf(int region);

inline constexpr std::size_t kCommandFrameLength = 15;
inline constexpr std::size_t kWriteFrameLength = 17 + 2 * kBlockSize;  // 273

// XOR of all bytes: the check value of a write frame and of a data reply.
std::uint8_t XorOf(std::span<const std::uint8_t> bytes);

// Memory, 6-digit address, command and count in upper-case hex, then a carriage return.
std::string CommandFrame(std::uint8_t memory, std::uint32_t address, std::uint16_t count,
                         std::uint8_t command);

// The write-block request: header with count 0080, the 128 bytes, their XOR, carriage return.
std::string WriteFrame(std::uint8_t memory, std::uint32_t address, const kBlockBytes& data);

using Steady = std::chrono::steady_clock;

inline constexpr int kAckMaxChars = 256;
inline constexpr int kDataReplyMinChars = 258;
inline constexpr int kDataReplyMaxChars = 320;

// Positions 0 to 6 of an acknowledgement hold its verdict; once they are in, only its tail is
// still to come.
inline constexpr int kAckVerdictChars = 7;

// Quiet on the line after which an acknowledgement whose verdict is in is taken. The verdict needs
// no more; the gap only lets the rest of the text arrive that the device sends in the same
// breath, so that it does not land in front of the next reply. A UART hands received characters
// over at the latest after its time-out of 4 character times (0.35 ms at 115200 bit/s, 87 us a
// character), so 0.5 ms (about 6 character times) takes in such a tail and costs every write
// block no more than that. Adapters that hand characters over in larger steps (a USB adapter once
// per 1 ms frame, or when its latency timer runs out) are learnt by the worker: when a tail comes
// late out of habit, it lengthens its gap to fit (BootWorker.h).
inline constexpr std::chrono::microseconds kAckQuietGap{500};

// Quiet after which an acknowledgement with fewer than kAckVerdictChars is taken (and fails). A
// USB adapter holds received characters until its latency timer runs out (16 ms as delivered,
// often set higher), so the pieces of one acknowledgement can arrive that far apart; none of them
// is judged before the line has been quiet this long.
inline constexpr std::chrono::milliseconds kAckPieceGap{100};

// What to do after looking at the line: wait until more characters arrive (Count of them in all,
// when the watch knows what it needs; 0 for any) or Until has come, read Count characters and
// judge them, or give the exchange up as failed.
enum class ReplyStep { Wait, Read, GiveUp };
struct ReplyDecision {
    ReplyStep Step;
    int Count = 0;
    Steady::time_point Until{};
};

// Decides when the acknowledgement of a write frame sent at `sent` is complete, from the number
// of characters waiting each time the line is looked at (at least whenever it changes). It is
// taken once the line has been quiet for the gap (kAckPieceGap while the verdict is not in,
// quiet_gap after), or at once when kAckMaxChars are waiting; it is given up when nothing at all
// has come within wait_limit, or at once when the port reports no count (-1: not open, or gone).
class AckWatch {
  public:
    AckWatch(Steady::time_point sent, Steady::duration wait_limit,
             Steady::duration quiet_gap = kAckQuietGap);
    ReplyDecision OnLook(Steady::time_point now, int waiting);

  private:
    Steady::time_point give_up_at_;
    Steady::duration quiet_gap_;
    int seen_ = 0;
    Steady::time_point last_change_{};
};

// Decides when the data reply to a read frame sent at `sent` is complete: the moment
// kDataReplyMinChars are waiting. It is given up when they have not come within wait_limit, or
// at once when the port reports no count.
class DataWatch {
  public:
    DataWatch(Steady::time_point sent, Steady::duration wait_limit);
    ReplyDecision OnLook(Steady::time_point now, int waiting);

  private:
    Steady::time_point give_up_at_;
};

// True when characters 3 to 6 of the reply are "O.K." (the first three are not examined).
bool AckOk(std::string_view reply);

// True when characters 3 to 6 of the reply are "ERR.": the device took the frame and refused it
// (a frame spoiled on the way, or one it does not accept), as opposed to a reply spoiled on the way
// back or none at all.
bool IsRefusal(std::string_view reply);

// A decoded data reply: Ok only when it held the whole block and its check matched; Length bytes
// of Block were filled either way.
struct DataReply {
    bool Ok = false;
    kBlockBytes Block{};
    std::size_t Length = 0;
};

// Decodes a data reply: all characters but the last two are scanned and only 0-9 and upper-case
// A-F are taken, in pairs, so that stray characters between them (noise on the line) cost
// nothing; the last two characters are the check value in either case. The reply is good only
// when exactly 256 digits were taken, the 128 bytes asked for, and the check fits them: a short
// block (digits lost, spoiled into other characters or sent in lower case) or one with digits
// too many is spoiled, whatever its check says, and so is anything else in the check positions.
DataReply DecodeDataReply(std::string_view reply);

// The first four bytes of the protection block, most significant first.
std::int32_t ProtectionWordOf(const kBlockBytes& block);

}  // namespace updater
