// bootsim's model of the boot loader: memory regions, requests and the answers to them.
#include "tools/bootsim/BootDevice.h"

#include <algorithm>

namespace bootsim {
namespace {

constexpr char Digits[] = "0123456789ABCDEF";

// Upper-case hex field of the frame; nothing when any character is not a digit the updater sends.
std::optional<std::uint32_t> Field(std::string_view text) {
    std::uint32_t value = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

void Put_Hex(std::string& out, std::uint8_t byte) {
    out.push_back(Digits[byte >> 4]);
    out.push_back(Digits[byte & 0xF]);
}

}  // namespace

Boot_Device::Boot_Device(std::uint32_t protection_word) : memory_(Memory_Size, 0xFF) {
    for (int i = 0; i < 4; ++i) {
        memory_[Protection_Block + i] = static_cast<std::uint8_t>(protection_word >> (24 - 8 * i));
    }
}

std::string Boot_Device::Ack_Text(std::string_view verdict) {
    // Three characters that the updater does not look at, then the verdict.
    unsigned n = answers_++;
    std::string text{'>', Digits[(n >> 4) & 0xF], Digits[n & 0xF]};
    text += verdict;
    text += "\r\n";
    return text;
}

Reply Boot_Device::Handle(std::string_view frame) {
    if (frame.size() < 14) return {Reply_Kind::Refusal, Ack_Text("ERR.")};
    auto memory = Field(frame.substr(0, 2));
    auto address = Field(frame.substr(2, 6));
    auto command = Field(frame.substr(8, 2));
    auto count = Field(frame.substr(10, 4));
    bool header_ok = memory && address && command && count && *memory == 0;
    if (header_ok && *command == 3 && *count == Block_Bytes && frame.size() == 14) {
        return Read_Block(*address);
    }
    if (header_ok && *command == 2 && *count == Block_Bytes) {
        return Write_Block(*address, frame.substr(14));
    }
    if (header_ok && *command == 4 && *count == 0 && frame.size() == 14) {
        return {Reply_Kind::Ack, Ack_Text("O.K.")};
    }
    return {Reply_Kind::Refusal, Ack_Text("ERR.")};
}

Reply Boot_Device::Read_Block(std::uint32_t address) {
    if (address > Memory_Size - Block_Bytes) return {Reply_Kind::Refusal, Ack_Text("ERR.")};
    std::string text;
    std::uint8_t check = 0;
    for (std::uint32_t i = 0; i < Block_Bytes; ++i) {
        Put_Hex(text, memory_[address + i]);
        check ^= memory_[address + i];
    }
    Put_Hex(text, check);
    return {Reply_Kind::Data, text};
}

Reply Boot_Device::Write_Block(std::uint32_t address, std::string_view data_and_check) {
    bool fits = address <= Protection_Block - Block_Bytes;  // the protection block stays
    if (!fits || data_and_check.size() != 2 * Block_Bytes + 2) {
        return {Reply_Kind::Refusal, Ack_Text("ERR.")};
    }
    std::uint8_t bytes[Block_Bytes];
    std::uint8_t check = 0;
    for (std::uint32_t i = 0; i < Block_Bytes; ++i) {
        auto byte = Field(data_and_check.substr(2 * i, 2));
        if (!byte) return {Reply_Kind::Refusal, Ack_Text("ERR.")};
        bytes[i] = static_cast<std::uint8_t>(*byte);
        check ^= bytes[i];
    }
    auto expected = Field(data_and_check.substr(2 * Block_Bytes, 2));
    if (!expected || *expected != check) return {Reply_Kind::Refusal, Ack_Text("ERR.")};
    std::copy(bytes, bytes + Block_Bytes, memory_.begin() + address);
    return {Reply_Kind::Ack, Ack_Text("O.K.")};
}

std::string Corrupt(const Reply& reply, unsigned which) {
    std::string text = reply.Text;
    if (reply.Kind == Reply_Kind::Data) {
        std::size_t at = which % (text.size() - 2);
        text[at] = text[at] == '0' ? '1' : '0';
    } else if (text.size() > 5) {
        text[5] = 'X';
    }
    return text;
}

std::string Corrupt_Request(std::string_view frame, unsigned which) {
    std::string text(frame);
    constexpr std::size_t Header = 14;
    if (text.size() == Header + 2 * Block_Bytes + 2) {
        std::size_t at = Header + which % (2 * Block_Bytes);
        text[at] = text[at] == '0' ? '1' : '0';
    } else if (!text.empty()) {
        text[which % std::min(text.size(), Header)] = 'G';
    }
    return text;
}

}  // namespace bootsim
