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

inline constexpr std::size_t Block_Size = 128;
using Block_Bytes = std::array<std::uint8_t, Block_Size>;

// Memory selector and commands of a request frame.
inline constexpr std::uint8_t Program_Memory = 0x00;
inline constexpr std::uint8_t Command_Write = 0x02;
inline constexpr std::uint8_t Command_Read = 0x03;

// A region of program memory: first address and one past the last.
struct Region {
    std::uint32_t First;
    std::uint32_t End;
    std::uint32_t Size() const { return End - First; }
};
inline constexpr Region Firmware_Region{0x4000, 0x24000};        // 128 KiB, region 0
inline constexpr Region Configuration_Region{0x24000, 0x28000};  // 16 KiB, region 1
inline constexpr std::uint32_t Protection_Address = 0x3F000;

// Region 0 or 1; nothing for any other number.
std::optional<Region> Region_Of(int region);

inline constexpr std::size_t Command_Frame_Length = 15;
inline constexpr std::size_t Write_Frame_Length = 17 + 2 * Block_Size;  // 273

// XOR of all bytes: the check value of a write frame and of a data reply.
std::uint8_t Xor_Of(std::span<const std::uint8_t> bytes);

// Memory, 6-digit address, command and count in upper-case hex, then a carriage return.
std::string Command_Frame(std::uint8_t memory, std::uint32_t address, std::uint16_t count,
                          std::uint8_t command);

// The write-block request: header with count 0080, the 128 bytes, their XOR, carriage return.
std::string Write_Frame(std::uint8_t memory, std::uint32_t address, const Block_Bytes& data);

using Steady = std::chrono::steady_clock;

inline constexpr int Ack_Max_Chars = 256;
inline constexpr int Data_Reply_Min_Chars = 258;
inline constexpr int Data_Reply_Max_Chars = 320;

// Positions 0 to 6 of an acknowledgement hold its verdict; once they are in, only its tail is
// still to come.
inline constexpr int Ack_Verdict_Chars = 7;

// Quiet on the line after which an acknowledgement whose verdict is in is taken. The verdict needs
// no more; the gap only lets the rest of the text arrive that the device sends in the same
// breath, so that it does not land in front of the next reply. A UART hands received characters
// over at the latest after its time-out of 4 character times (0.35 ms at 115200 bit/s, 87 us a
// character), so 0.5 ms (about 6 character times) takes in such a tail and costs every write
// block no more than that. Adapters that hand characters over in larger steps (a USB adapter once
// per 1 ms frame, or when its latency timer runs out) are learnt by the worker: when a tail comes
// late out of habit, it lengthens its gap to fit (BootWorker.h).
inline constexpr std::chrono::microseconds Ack_Quiet_Gap{500};

// Quiet after which an acknowledgement with fewer than Ack_Verdict_Chars is taken (and fails). A
// USB adapter holds received characters until its latency timer runs out (16 ms as delivered,
// often set higher), so the pieces of one acknowledgement can arrive that far apart; none of them
// is judged before the line has been quiet this long.
inline constexpr std::chrono::milliseconds Ack_Piece_Gap{100};

// What to do after looking at the line: wait until more characters arrive or Until has come, read
// Count characters and judge them, or give the exchange up as failed.
enum class Reply_Step { Wait, Read, Give_Up };
struct Reply_Decision {
    Reply_Step Step;
    int Count = 0;
    Steady::time_point Until{};
};

// Decides when the acknowledgement of a write frame sent at `sent` is complete, from the number
// of characters waiting each time the line is looked at (at least whenever it changes). It is
// taken once the line has been quiet for the gap (Ack_Piece_Gap while the verdict is not in,
// quiet_gap after), or at once when Ack_Max_Chars are waiting; it is given up when nothing at all
// has come within wait_limit, or at once when the port reports no count (-1: not open, or gone).
class Ack_Watch {
  public:
    Ack_Watch(Steady::time_point sent, Steady::duration wait_limit,
              Steady::duration quiet_gap = Ack_Quiet_Gap);
    Reply_Decision On_Look(Steady::time_point now, int waiting);

  private:
    Steady::time_point give_up_at_;
    Steady::duration quiet_gap_;
    int seen_ = 0;
    Steady::time_point last_change_{};
};

// Decides when the data reply to a read frame sent at `sent` is complete: the moment
// Data_Reply_Min_Chars are waiting. It is given up when they have not come within wait_limit, or
// at once when the port reports no count.
class Data_Watch {
  public:
    Data_Watch(Steady::time_point sent, Steady::duration wait_limit);
    Reply_Decision On_Look(Steady::time_point now, int waiting);

  private:
    Steady::time_point give_up_at_;
};

// True when characters 3 to 6 of the reply are "O.K." (the first three are not examined).
bool Ack_Ok(std::string_view reply);

// A decoded data reply: Ok when the check matched; Length bytes of Block were filled.
struct Data_Reply {
    bool Ok = false;
    Block_Bytes Block{};
    std::size_t Length = 0;
};

// Decodes a data reply: all characters but the last two are scanned, only 0-9 and upper-case A-F
// are taken, in pairs, into at most 128 bytes; the last two characters are the check value in
// either case. Anything else in the check positions, or a mismatch, makes the reply fail.
Data_Reply Decode_Data_Reply(std::string_view reply);

// The first four bytes of the protection block, most significant first.
std::int32_t Protection_Word_Of(const Block_Bytes& block);

}  // namespace updater
