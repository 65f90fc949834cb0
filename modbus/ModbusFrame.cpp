// Modbus TCP frames as this client sends and takes them: a request as bytes, and the reading of
// its reply step by step, which takes a reply only when every field of it fits the request.
#include "modbus/ModbusFrame.h"

#include <stdexcept>

namespace tessel::modbus {
namespace {

// The MBAP header (transaction id, protocol id, length), the unit id and the function code.
constexpr std::size_t kReplyStart = 8;
// What the length field counts besides the PDU's data: the unit id and the function code.
constexpr unsigned kUnitAndFunction = 2;
// Set on top of the request's function code when the device answers with an exception: 3 comes
// back as 0x83, 16 as 0x90.
constexpr std::uint8_t kExceptionBit = 0x80;
constexpr std::size_t kEchoLength = 4;  // a write's echo: register and value (or count)

// Modbus words travel high byte first, so 0x12, 0x34 gives 0x1234. Nothing is bounds-checked here:
// at + 1 must lie inside `bytes`, which the callers secure by checking the size beforehand.
std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// Appends the high byte, then the low byte; the casts drop whatever lies above bit 15.
void PutWord(std::vector<std::uint8_t>& bytes, unsigned value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value));
}

bool IsReadFunction(std::uint8_t function) {
    return function == kReadHoldingRegisters || function == kReadInputRegisters;
}

// A function code and two words: a read's start and count, a single write's register and value,
// a multiple write's start and count.
ModbusRequest TwoWordRequest(std::uint16_t transaction, std::uint8_t function, std::uint16_t first,
                             std::uint16_t second) {
    // The PDU starts with the function at index 0, the first word at 1 and the second at 3.
    // ReplyReader's constructor reads the words back from these offsets, so the two must change
    // together.
    ModbusRequest request{transaction, {function}};
    PutWord(request.pdu, first);
    PutWord(request.pdu, second);
    return request;
}

}  // namespace

ModbusRequest ReadRequest(std::uint16_t transaction, std::uint8_t function, std::uint16_t start,
                          std::uint16_t count) {
    return TwoWordRequest(transaction, function, start, count);
}

ModbusRequest WriteSingleRequest(std::uint16_t transaction, std::uint16_t address,
                                 std::uint16_t value) {
    return TwoWordRequest(transaction, kWriteSingleRegister, address, value);
}

ModbusRequest WriteMultipleRequest(std::uint16_t transaction, std::uint16_t start,
                                   std::span<const std::uint16_t> values) {
    ModbusRequest request = TwoWordRequest(transaction, kWriteMultipleRegisters, start,
                                           static_cast<std::uint16_t>(values.size()));
    // The byte count is a single byte, so it only holds for up to 127 registers; the limit of 123
    // gives 246.
    request.pdu.push_back(static_cast<std::uint8_t>(2 * values.size()));
    for (const std::uint16_t value : values) PutWord(request.pdu, value);
    return request;
}

std::vector<std::uint8_t> RequestBytes(const ModbusRequest& request) {
    std::vector<std::uint8_t> bytes;
    PutWord(bytes, request.transaction);
    PutWord(bytes, 0);  // the Modbus protocol
    // The length counts the unit id and the PDU, not the six header bytes up to and including
    // itself. A read has a PDU of 5 bytes, so it sends 6 here and 12 bytes in all.
    PutWord(bytes, static_cast<unsigned>(request.pdu.size() + 1));
    bytes.push_back(kTcpUnit);
    bytes.insert(bytes.end(), request.pdu.begin(), request.pdu.end());
    return bytes;
}

// Members are initialised in the order of their declaration, so function_ is set before isRead_
// uses it. The test for an empty PDU is needed here because the size check in the body runs only
// afterwards.
ReplyReader::ReplyReader(const ModbusRequest& request)
    : transaction_(request.transaction),
      function_(request.pdu.empty() ? 0 : request.pdu[0]),
      isRead_(IsReadFunction(function_)) {
    // Five bytes at least, so that the word at index 3 can be read below.
    if (request.pdu.size() < 1 + kEchoLength)
        throw std::invalid_argument("a Modbus request without its address and count or value");
    const std::span<const std::uint8_t> pdu(request.pdu);
    if (isRead_) {
        registers_ = Word(pdu, 3);
    } else {
        // For function 16 the byte count and the values that follow in the PDU are left aside, as
        // the device echoes only the start and the count.
        echoFirst_ = Word(pdu, 1);
        echoSecond_ = Word(pdu, 3);
    }
}

std::size_t ReplyReader::Wanted() const {
    switch (step_) {
        case Step::Start:
            return kReplyStart;
        case Step::ExceptionCode:
        case Step::ByteCount:
            return 1;
        case Step::Values:
            return 2u * registers_;
        case Step::Echo:
            return kEchoLength;
        case Step::Done:
            return 0;
    }
    return 0;
}

void ReplyReader::Take(std::span<const std::uint8_t> bytes) {
    // Checked before any step indexes into `bytes`, so the steps below need no bounds checks of
    // their own.
    if (bytes.size() != Wanted())
        throw std::invalid_argument("a reply step of " + std::to_string(bytes.size()) + " bytes");
    switch (step_) {
        case Step::Start:
            return TakeStart(bytes);
        case Step::ExceptionCode:
            error_ = {Failure::Exception, bytes[0], {}};
            step_ = Step::Done;
            return;
        case Step::ByteCount:
            // Ten registers need a byte count of 20. The values are asked for only after this
            // fits.
            if (bytes[0] != 2u * registers_)
                return Refuse(ReplyField::ByteCount, bytes[0], 2u * registers_);
            step_ = Step::Values;
            return;
        case Step::Values:
            for (std::size_t i = 0; i < bytes.size(); i += 2) values_.push_back(Word(bytes, i));
            step_ = Step::Done;
            return;
        case Step::Echo:
            return TakeEcho(bytes);
        // Wanted() is 0 by now, so only an empty span gets here, and it changes nothing.
        case Step::Done:
            return;
    }
}

void ReplyReader::TakeStart(std::span<const std::uint8_t> bytes) {
    const std::uint16_t transaction = Word(bytes, 0);
    const std::uint16_t protocol = Word(bytes, 2);
    const std::uint16_t length = Word(bytes, 4);
    const std::uint8_t unit = bytes[6];
    const std::uint8_t function = bytes[7];
    if (transaction != transaction_)
        return Refuse(ReplyField::Transaction, transaction, transaction_);
    if (protocol != 0) return Refuse(ReplyField::Protocol, protocol, 0);
    if (unit != kTcpUnit) return Refuse(ReplyField::Unit, unit, kTcpUnit);
    // Only an exception to the function asked for counts: after a request with function 3, 0x83 is
    // taken, while 0x84 is refused as a wrong function.
    const bool exception = function == (function_ | kExceptionBit);
    if (function != function_ && !exception)
        return Refuse(ReplyField::Function, function, function_);
    // The length of the answer this request takes, from the request alone.
    const unsigned data = exception ? 1 : isRead_ ? 1 + 2u * registers_ : kEchoLength;
    // For a read of ten registers the length must be 2 + 1 + 20 = 23, for a write's echo 6, for an
    // exception 3. Testing it before choosing the next step ensures that no more bytes are asked
    // for when the device announces another size.
    if (length != kUnitAndFunction + data)
        return Refuse(ReplyField::Length, length, kUnitAndFunction + data);
    step_ = exception ? Step::ExceptionCode : isRead_ ? Step::ByteCount : Step::Echo;
}

void ReplyReader::TakeEcho(std::span<const std::uint8_t> bytes) {
    const std::uint16_t first = Word(bytes, 0);
    const std::uint16_t second = Word(bytes, 2);
    if (first != echoFirst_) return Refuse(ReplyField::EchoedRegister, first, echoFirst_);
    // The second word is a register count for function 16 and a value for function 6, so the same
    // difference is reported under different fields.
    if (second != echoSecond_) {
        const ReplyField field = function_ == kWriteMultipleRegisters ? ReplyField::EchoedCount
                                                                      : ReplyField::EchoedValue;
        return Refuse(field, second, echoSecond_);
    }
    step_ = Step::Done;
}

// Moving to Done makes Wanted() return 0, which ends the reading at the first misfit; the rest of
// that reply is not asked for.
void ReplyReader::Refuse(ReplyField field, unsigned received, unsigned expected) {
    error_ = {Failure::MismatchedReply, 0, {}, {field, received, expected}};
    step_ = Step::Done;
}

}  // namespace tessel::modbus
