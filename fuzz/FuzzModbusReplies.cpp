// Replies of a Modbus TCP device: whatever bytes come, a reply is taken only when it is exactly
// the answer its request asks for. The first five bytes choose the request (function, start,
// count or value); the rest is what the device sends, fed in the reader's own steps.
#include <cstdint>
#include <span>
#include <vector>

#include "modbus/ModbusFrame.h"

namespace {

using namespace tessel::modbus;

constexpr std::uint16_t kTransaction = 0x1234;

void PutWord(std::vector<std::uint8_t>& bytes, unsigned value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value));
}

// The request chosen by `choice`, and the one reply that answers it with `values` (a read) or an
// echo (a write), built here independently of the reader.
struct Chosen {
    ModbusRequest request;
    std::vector<std::uint8_t> answer;  // the MBAP header and the PDU, without the values
};

Chosen Choose(std::span<const std::uint8_t, 5> choice) {
    const auto first = static_cast<std::uint16_t>(choice[1] << 8 | choice[2]);
    const auto second = static_cast<std::uint16_t>(choice[3] << 8 | choice[4]);
    Chosen chosen;
    std::vector<std::uint8_t> pdu;
    switch (choice[0] % 4) {
        case 0:
        case 1: {
            const auto count = static_cast<std::uint16_t>(1 + second % 125);
            const std::uint8_t function =
                choice[0] % 4 == 0 ? kReadHoldingRegisters : kReadInputRegisters;
            chosen.request = ReadRequest(kTransaction, function, first, count);
            pdu = {function, static_cast<std::uint8_t>(2 * count)};
            break;
        }
        case 2:
            chosen.request = WriteSingleRequest(kTransaction, first, second);
            pdu = {kWriteSingleRegister};
            PutWord(pdu, first);
            PutWord(pdu, second);
            break;
        default: {
            const std::vector<std::uint16_t> values(1 + second % 123, 0);
            chosen.request = WriteMultipleRequest(kTransaction, first, values);
            pdu = {kWriteMultipleRegisters};
            PutWord(pdu, first);
            PutWord(pdu, static_cast<unsigned>(values.size()));
            break;
        }
    }
    const bool read = choice[0] % 4 < 2;
    const std::size_t length = 1 + pdu.size() + (read ? pdu[1] : 0);
    PutWord(chosen.answer, kTransaction);
    PutWord(chosen.answer, 0);
    PutWord(chosen.answer, static_cast<unsigned>(length));
    chosen.answer.push_back(kTcpUnit);
    chosen.answer.insert(chosen.answer.end(), pdu.begin(), pdu.end());
    return chosen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const std::span<const std::uint8_t> input(data, size);
    Chosen chosen = Choose(input.first<5>());
    ReplyReader reader(chosen.request);
    std::span<const std::uint8_t> reply = input.subspan(5);
    std::vector<std::uint8_t> taken;
    while (const std::size_t wanted = reader.Wanted()) {
        if (reply.size() < wanted) return 0;  // the device has not sent it all: no verdict
        reader.Take(reply.first(wanted));
        taken.insert(taken.end(), reply.begin(), reply.begin() + static_cast<long>(wanted));
        reply = reply.subspan(wanted);
    }
    const ModbusError& error = reader.Error();
    if (error.failure == Failure::Exception) {
        // Only the exception of the function asked, with the length of one code byte.
        std::vector<std::uint8_t> refusal(chosen.answer.begin(), chosen.answer.begin() + 8);
        refusal[5] = 3;
        refusal[7] |= 0x80;
        refusal.push_back(static_cast<std::uint8_t>(error.exceptionCode));
        if (taken != refusal) __builtin_trap();
        return 0;
    }
    if (error) {
        if (error.failure != Failure::MismatchedReply || error.mismatch.field == ReplyField::None)
            __builtin_trap();
        if (!reader.Values().empty()) __builtin_trap();
        return 0;
    }
    // Taken: the bytes read are the answer's, and a read's values are the bytes after it.
    for (const std::uint16_t value : reader.Values()) PutWord(chosen.answer, value);
    if (taken != chosen.answer) __builtin_trap();
    return 0;
}
