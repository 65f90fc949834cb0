// The boot loader's frames and replies: building requests, judging acknowledgements and data.
#include "serial_updater/BootProtocol.h"

#include <algorithm>

namespace updater {
namespace {

constexpr char Hex_Digits[] = "0123456789ABCDEF";

void Append_Hex(std::string& out, std::uint32_t value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out.push_back(Hex_Digits[(value >> shift) & 0xF]);
    }
}

std::string Frame_Header(std::uint8_t memory, std::uint32_t address, std::uint8_t command,
                         std::uint16_t count) {
    std::string frame;
    frame.reserve(Write_Frame_Length);
    Append_Hex(frame, memory, 2);
    Append_Hex(frame, address & 0xFFFFFF, 6);
    Append_Hex(frame, command, 2);
    Append_Hex(frame, count, 4);
    return frame;
}

// Value of a data digit: only what the device sends, 0-9 and upper-case A-F.
int Data_Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Value of a check digit, which may come in either case.
int Check_Digit(char c) {
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return Data_Digit(c);
}

}  // namespace

std::optional<Region> Region_Of(int region) {
    if (region == 0) return Firmware_Region;
    if (region == 1) return Configuration_Region;
    return std::nullopt;
}

std::uint8_t Xor_Of(std::span<const std::uint8_t> bytes) {
    std::uint8_t check = 0;
    for (std::uint8_t b : bytes) check ^= b;
    return check;
}

std::string Command_Frame(std::uint8_t memory, std::uint32_t address, std::uint16_t count,
                          std::uint8_t command) {
    std::string frame = Frame_Header(memory, address, command, count);
    frame.push_back('\r');
    return frame;
}

std::string Write_Frame(std::uint8_t memory, std::uint32_t address, const Block_Bytes& data) {
    std::string frame = Frame_Header(memory, address, Command_Write, Block_Size);
    for (std::uint8_t b : data) Append_Hex(frame, b, 2);
    Append_Hex(frame, Xor_Of(data), 2);
    frame.push_back('\r');
    return frame;
}

Ack_Watch::Ack_Watch(Steady::time_point sent, Steady::duration wait_limit,
                     Steady::duration quiet_gap)
    : give_up_at_(sent + wait_limit), quiet_gap_(quiet_gap) {}

Reply_Decision Ack_Watch::On_Look(Steady::time_point now, int waiting) {
    if (waiting < 0) return {Reply_Step::Give_Up};
    if (waiting == 0) {
        if (now >= give_up_at_) return {Reply_Step::Give_Up};
        return {Reply_Step::Wait, 0, give_up_at_};
    }
    if (waiting >= Ack_Max_Chars) return {Reply_Step::Read, Ack_Max_Chars};
    if (waiting != seen_) {
        seen_ = waiting;
        last_change_ = now;
    }
    auto quiet_until = last_change_ + (waiting >= Ack_Verdict_Chars ? quiet_gap_ : Ack_Piece_Gap);
    if (now >= quiet_until) return {Reply_Step::Read, waiting};
    return {Reply_Step::Wait, 0, quiet_until};
}

Data_Watch::Data_Watch(Steady::time_point sent, Steady::duration wait_limit)
    : give_up_at_(sent + wait_limit) {}

Reply_Decision Data_Watch::On_Look(Steady::time_point now, int waiting) {
    if (waiting < 0) return {Reply_Step::Give_Up};
    if (waiting >= Data_Reply_Min_Chars) {
        return {Reply_Step::Read, std::min(waiting, Data_Reply_Max_Chars)};
    }
    if (now >= give_up_at_) return {Reply_Step::Give_Up};
    return {Reply_Step::Wait, 0, give_up_at_};
}

bool Ack_Ok(std::string_view reply) {
    return reply.size() >= 7 && reply.substr(3, 4) == "O.K.";
}

Data_Reply Decode_Data_Reply(std::string_view reply) {
    Data_Reply result;
    if (reply.size() < 2) return result;
    std::uint8_t running = 0;
    int high = -1;
    for (char c : reply.substr(0, reply.size() - 2)) {
        int digit = Data_Digit(c);
        if (digit < 0) continue;
        if (high < 0) {
            high = digit;
            continue;
        }
        std::uint8_t byte = static_cast<std::uint8_t>(high << 4 | digit);
        high = -1;
        result.Block[result.Length++] = byte;
        running ^= byte;
        if (result.Length == Block_Size) break;
    }
    int check_high = Check_Digit(reply[reply.size() - 2]);
    int check_low = Check_Digit(reply[reply.size() - 1]);
    result.Ok = check_high >= 0 && check_low >= 0 && (check_high << 4 | check_low) == running;
    return result;
}

std::int32_t Protection_Word_Of(const Block_Bytes& block) {
    std::uint32_t word = std::uint32_t{block[0]} << 24 | std::uint32_t{block[1]} << 16 |
                         std::uint32_t{block[2]} << 8 | block[3];
    return static_cast<std::int32_t>(word);
}

}  // namespace updater
