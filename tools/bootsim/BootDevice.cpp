// bootsim's model of the boot loader: memory regions, requests and the answers to them.
#include "tools/bootsim/BootDevice.h"

#include <algorithm>

namespace bootsim {
namespace {

// Answers hex-text request frames from a byte array in memory, and makes deliberately damaged
// copies of requests and answers. Handle splits the 14-character header and passes block reads and
// writes on to ReadBlock and WriteBlock. Acknowledgements and refusals take their text from
// AckText and so advance one shared counter, which data answers leave alone. Load fills the same
// memory without a frame, while the damaging functions at the end work on text only and never
// touch a device.
constexpr char Digits[] = "0123456789ABCDEF";

// Upper-case hex field of the frame; nothing when any character is not a digit the updater sends.
std::optional<std::uint32_t> Field(std::string_view text) {
    // An empty field gives 0. Beyond eight digits the first ones would be shifted out; callers
    // here pass at most six.
    std::uint32_t value = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

void PutHex(std::string& out, std::uint8_t byte) {
    out.push_back(Digits[byte >> 4]);
    out.push_back(Digits[byte & 0xF]);
}

}  // namespace

BootDevice::BootDevice(std::uint32_t protection_word) : memory_(kMemorySize, 0xFF) {
    for (int i = 0; i < 4; ++i) {
        // Highest byte first: 0x12345678 is stored as 12 34 56 78.
        memory_[kProtectionBlock + i] = static_cast<std::uint8_t>(protection_word >> (24 - 8 * i));
    }
}

std::string BootDevice::AckText(std::string_view verdict) {
    // Three characters that the updater does not look at, then the verdict.
    unsigned n = answers_++;
    // Only the low byte of the counter shows, so it wraps after 256 answers; n = 31 with "O.K."
    // gives ">1FO.K." and the line end.
    std::string text{'>', Digits[(n >> 4) & 0xF], Digits[n & 0xF]};
    text += verdict;
    text += "\r\n";
    return text;
}

Reply BootDevice::Handle(std::string_view frame) {
    // Must come before the substr calls, which throw when they start past the end of the frame.
    if (frame.size() < 14) return {ReplyKind::Refusal, AckText("ERR.")};
    auto memory = Field(frame.substr(0, 2));
    auto address = Field(frame.substr(2, 6));
    auto command = Field(frame.substr(8, 2));
    auto count = Field(frame.substr(10, 4));
    bool header_ok = memory && address && command && count && *memory == 0;
    if (header_ok && *command == 3 && *count == kBlockBytes && frame.size() == 14) {
        return ReadBlock(*address);
    }
    // The length is left to WriteBlock here; the other two commands allow nothing after the
    // header.
    if (header_ok && *command == 2 && *count == kBlockBytes) {
        return WriteBlock(*address, frame.substr(14));
    }
    if (header_ok && *command == 4 && *count == 0 && frame.size() == 14) {
        return {ReplyKind::Ack, AckText("O.K.")};
    }
    return {ReplyKind::Refusal, AckText("ERR.")};
}

bool BootDevice::Load(const DumpRegion& region, std::string_view bytes) {
    // End is exclusive. The caller must give a region that lies inside memory; fewer bytes than it
    // holds leave its rest unchanged.
    if (bytes.size() > region.End - region.First) return false;
    std::copy(bytes.begin(), bytes.end(), memory_.begin() + region.First);
    return true;
}

Reply BootDevice::ReadBlock(std::uint32_t address) {
    // The last block may end exactly at the end of memory. Unlike writes, reads may cover the
    // protection block.
    if (address > kMemorySize - kBlockBytes) return {ReplyKind::Refusal, AckText("ERR.")};
    std::string text;
    std::uint8_t check = 0;
    for (std::uint32_t i = 0; i < kBlockBytes; ++i) {
        PutHex(text, memory_[address + i]);
        // The check is the XOR of the data bytes: 12 and 34 give 26.
        check ^= memory_[address + i];
    }
    PutHex(text, check);
    return {ReplyKind::Data, text};
}

Reply BootDevice::WriteBlock(std::uint32_t address, std::string_view data_and_check) {
    bool fits = address <= kProtectionBlock - kBlockBytes;  // the protection block stays
    if (!fits || data_and_check.size() != 2 * kBlockBytes + 2) {
        return {ReplyKind::Refusal, AckText("ERR.")};
    }
    // Collected here first, so that a bad digit or a wrong check leaves memory as it was.
    std::uint8_t bytes[kBlockBytes];
    std::uint8_t check = 0;
    for (std::uint32_t i = 0; i < kBlockBytes; ++i) {
        auto byte = Field(data_and_check.substr(2 * i, 2));
        if (!byte) return {ReplyKind::Refusal, AckText("ERR.")};
        bytes[i] = static_cast<std::uint8_t>(*byte);
        check ^= bytes[i];
    }
    auto expected = Field(data_and_check.substr(2 * kBlockBytes, 2));
    if (!expected || *expected != check) return {ReplyKind::Refusal, AckText("ERR.")};
    std::copy(bytes, bytes + kBlockBytes, memory_.begin() + address);
    return {ReplyKind::Ack, AckText("O.K.")};
}

std::string Corrupt(const Reply& reply, unsigned which) {
    std::string text = reply.Text;
    if (reply.Kind == ReplyKind::Data) {
        // Spares the two check digits, so the changed data digit no longer agrees with them.
        std::size_t at = which % (text.size() - 2);
        text[at] = text[at] == '0' ? '1' : '0';
    } else if (text.size() > 5) {
        // Falls inside the verdict, after the three leading characters: "O.K." becomes "O.X.".
        text[5] = 'X';
    }
    return text;
}

std::string SpoilData(std::string_view reply, DataFault fault, unsigned which) {
    std::string text(reply);
    if (text.size() != 2 * kBlockBytes + 2) return text;
    std::uint8_t bytes[kBlockBytes];
    // Needs upper-case hex throughout, as ReadBlock writes it, because the result of Field is used
    // untested.
    for (std::uint32_t i = 0; i < kBlockBytes; ++i) bytes[i] = *Field(text.substr(2 * i, 2));
    std::uint8_t check = 0;
    switch (fault) {
        case DataFault::NonHex: {
            constexpr char Noise[] = " \r\nG.-zx";
            // A run of 1 to 16 bytes, placed by the rest of the number: 35 gives 4 bytes starting
            // at byte 2.
            const std::uint32_t run = 1 + which % 16;
            const std::uint32_t first = which / 16 % (kBlockBytes - run + 1);
            for (std::uint32_t i = 2 * first; i < 2 * (first + run); ++i)
                text[i] = Noise[(which + i) % (sizeof Noise - 1)];
            // The check covers just the bytes outside the run, so it holds for a reader that skips
            // the noise.
            for (std::uint32_t i = 0; i < kBlockBytes; ++i)
                if (i < first || i >= first + run) check ^= bytes[i];
            text.resize(2 * kBlockBytes);
            PutHex(text, check);
            return text;
        }
        case DataFault::LowerCase:
            for (char& c : text)
                if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
            return text;
        case DataFault::ShortBlock: {
            // Always less than a whole block. With 0 kept, only the check "00" remains.
            const std::uint32_t kept = which % kBlockBytes;
            for (std::uint32_t i = 0; i < kept; ++i) check ^= bytes[i];
            text.resize(2 * kept);
            PutHex(text, check);
            return text;
        }
    }
    return text;
}

std::string CorruptRequest(std::string_view frame, unsigned which) {
    std::string text(frame);
    constexpr std::size_t Header = 14;
    // In a full write frame one data digit changes and the check stays, so WriteBlock refuses it;
    // any other frame gets a header character that Field rejects.
    if (text.size() == Header + 2 * kBlockBytes + 2) {
        std::size_t at = Header + which % (2 * kBlockBytes);
        text[at] = text[at] == '0' ? '1' : '0';
    } else if (!text.empty()) {
        text[which % std::min(text.size(), Header)] = 'G';
    }
    return text;
}

}  // namespace bootsim
