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
// the poll-by-poll rules that decide when a reply is complete. Everything here is pure, so the
// worker thread only moves characters and the rules can be tested with literal strings.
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

// Polling: replies are looked at every Poll_Interval, never waited for in a blocking read.
inline constexpr std::chrono::milliseconds Poll_Interval{10};

inline constexpr int Ack_Max_Chars = 256;
inline constexpr int Ack_Idle_Poll_Limit = 1100;  // about 11 s with nothing received
inline constexpr int Data_Reply_Min_Chars = 258;
inline constexpr int Data_Reply_Max_Chars = 320;
inline constexpr int Data_Poll_Limit = 50;  // about 0.5 s without a whole reply

// What to do after one poll of the waiting count: poll again, read Count characters and judge
// them, or give the exchange up as failed.
enum class Poll_Step { Again, Read, Give_Up };
struct Poll_Decision {
    Poll_Step Step;
    int Count = 0;
};

// An acknowledgement is complete when characters are waiting and none came in since the previous
// poll; it is given up after Ack_Idle_Poll_Limit polls that found nothing, or at once when the
// port reports no count (-1: not open, or gone).
class Ack_Watch {
  public:
    Poll_Decision On_Poll(int waiting);

  private:
    int previous_ = 0;
    int idle_polls_ = 0;
};

// A data reply is complete when at least Data_Reply_Min_Chars are waiting; it is given up after
// Data_Poll_Limit polls that found fewer, or at once when the port reports no count.
class Data_Watch {
  public:
    Poll_Decision On_Poll(int waiting);

  private:
    int short_polls_ = 0;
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
