// The boot loader's frames and replies: building requests, judging acknowledgements and data.
#include "serial_updater/BootProtocol.h"

#include <algorithm>

namespace updater {
namespace {

// Builds the boot loader's request frames as hex text and judges what comes back. For a write,
// AckWatch decides when the characters waiting form a complete acknowledgement and AckOk judges
// it; for a read, DataWatch and DecodeDataReply do the same for data. The watches touch no port:
// the caller reports the time and the number waiting, and carries out the returned step. Each
// watch serves one exchange, since its deadline is fixed at construction.
constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHex(std::string& out, std::uint32_t value, int digits) {
    // Starts at the top digit, so leading zeros are kept: 0x4000 in 6 digits gives "004000".
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out.push_back(kHexDigits[(value >> shift) & 0xF]);
    }
}

std::string FrameHeader(std::uint8_t memory, std::uint32_t address, std::uint8_t command,
                        std::uint16_t count) {
    std::string frame;
    // Reserves for the longest frame, so WriteFrame can append its data without growing the
    // string.
    frame.reserve(kWriteFrameLength);
    AppendHex(frame, memory, 2);
    // The address field has 6 digits, so only the low 24 bits are sent.
    AppendHex(frame, address & 0xFFFFFF, 6);
    AppendHex(frame, command, 2);
    AppendHex(frame, count, 4);
    return frame;
}

// Value of a data digit: only what the device sends, 0-9 and upper-case A-F.
int DataDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Value of a check digit, which may come in either case.
int CheckDigit(char c) {
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return DataDigit(c);
}

}  // namespace

std::optional<Region> RegionOf(int region) {
    if (region == 0) return kFirmwareRegion;
    if (region == 1) return kConfigurationRegion;
    return std::nullopt;
}

std::uint8_t XorOf(std::span<const std::uint8_t> bytes) {
    std::uint8_t check = 0;
    for (std::uint8_t b : bytes) check ^= b;
    return check;
}

std::string CommandFrame(std::uint8_t memory, std::uint32_t address, std::uint16_t count,
                         std::uint8_t command) {
    std::string frame = FrameHeader(memory, address, command, count);
    frame.push_back('\r');
    return frame;
}

std::string WriteFrame(std::uint8_t memory, std::uint32_t address, const kBlockBytes& data) {
    std::string frame = FrameHeader(memory, address, kCommandWrite, kBlockSize);
    for (std::uint8_t b : data) AppendHex(frame, b, 2);
    // The check covers the data bytes only, not the header. The frame adds up to 14 + 256 + 2 + 1
    // = 273 characters.
    AppendHex(frame, XorOf(data), 2);
    frame.push_back('\r');
    return frame;
}

AckWatch::AckWatch(Steady::time_point sent, Steady::duration wait_limit, Steady::duration quiet_gap)
    : give_up_at_(sent + wait_limit), quiet_gap_(quiet_gap) {}

ReplyDecision AckWatch::OnLook(Steady::time_point now, int waiting) {
    if (waiting < 0) return {ReplyStep::GiveUp};
    if (waiting == 0) {
        // The deadline matters only while nothing has come; after the first character, the quiet
        // time decides.
        if (now >= give_up_at_) return {ReplyStep::GiveUp};
        return {ReplyStep::Wait, 0, give_up_at_};
    }
    if (waiting >= kAckMaxChars) return {ReplyStep::Read, kAckMaxChars};
    // Any change in the count restarts the quiet time. The first characters always do so, because
    // seen_ starts at 0.
    if (waiting != seen_) {
        seen_ = waiting;
        last_change_ = now;
    }
    // With 5 characters waiting, the line must stay quiet for 100 ms; from 7 on, the shorter
    // quiet_gap_ is enough.
    auto quiet_until = last_change_ + (waiting >= kAckVerdictChars ? quiet_gap_ : kAckPieceGap);
    if (now >= quiet_until) return {ReplyStep::Read, waiting};
    return {ReplyStep::Wait, 0, quiet_until};
}

DataWatch::DataWatch(Steady::time_point sent, Steady::duration wait_limit)
    : give_up_at_(sent + wait_limit) {}

ReplyDecision DataWatch::OnLook(Steady::time_point now, int waiting) {
    if (waiting < 0) return {ReplyStep::GiveUp};
    // Tested before the deadline, so a full reply noticed late is still read. The minimum of 258
    // is 256 data digits plus 2 check digits.
    if (waiting >= kDataReplyMinChars) {
        return {ReplyStep::Read, std::min(waiting, kDataReplyMaxChars)};
    }
    if (now >= give_up_at_) return {ReplyStep::GiveUp};
    return {ReplyStep::Wait, kDataReplyMinChars, give_up_at_};
}

bool AckOk(std::string_view reply) {
    return reply.size() >= 7 && reply.substr(3, 4) == "O.K.";
}

bool IsRefusal(std::string_view reply) {
    return reply.size() >= 7 && reply.substr(3, 4) == "ERR.";
}

DataReply DecodeDataReply(std::string_view reply) {
    DataReply result;
    if (reply.size() < 2) return result;
    std::uint8_t running = 0;
    std::size_t digits = 0;
    int high = -1;
    for (char c : reply.substr(0, reply.size() - 2)) {
        int digit = DataDigit(c);
        if (digit < 0) continue;
        // A digit beyond the block's 256 means the digits are not those of the block asked for.
        if (++digits > 2 * kBlockSize) break;
        if (high < 0) {
            high = digit;
            continue;
        }
        std::uint8_t byte = static_cast<std::uint8_t>(high << 4 | digit);
        high = -1;
        result.Block[result.Length++] = byte;
        running ^= byte;
    }
    int check_high = CheckDigit(reply[reply.size() - 2]);
    int check_low = CheckDigit(reply[reply.size() - 1]);
    result.Ok = digits == 2 * kBlockSize && check_high >= 0 && check_low >= 0 &&
                (check_high << 4 | check_low) == running;
    return result;
}

std::int32_t ProtectionWordOf(const kBlockBytes& block) {
    // Each byte is widened before the shift, so a high first byte cannot overflow an int. Four
    // bytes of FF give -1.
    std::uint32_t word = std::uint32_t{block[0]} << 24 | std::uint32_t{block[1]} << 16 |
                         std::uint32_t{block[2]} << 8 | block[3];
    return static_cast<std::int32_t>(word);
}

}  // namespace updater
