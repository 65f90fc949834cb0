// Modbus TCP frames as this client sends and takes them: a request as bytes, and the reading of
// its reply step by step, which takes a reply only when every field of it fits the request.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "modbus/ModbusError.h"

namespace tessel::modbus {

// The function codes this client sends.
inline constexpr std::uint8_t kReadHoldingRegisters = 3;
inline constexpr std::uint8_t kReadInputRegisters = 4;
inline constexpr std::uint8_t kWriteSingleRegister = 6;
inline constexpr std::uint8_t kWriteMultipleRegisters = 16;

// The unit id of every request, 255: what libmodbus has always sent over TCP, so the device sees
// the same requests as before.
inline constexpr std::uint8_t kTcpUnit = 0xFF;

// One request: its transaction id and its PDU (the function code and its data).
struct ModbusRequest {
    std::uint16_t transaction = 0;
    std::vector<std::uint8_t> pdu;
};

// Function 3 or 4 (`function`) for `count` registers from `start`.
ModbusRequest ReadRequest(std::uint16_t transaction, std::uint8_t function, std::uint16_t start,
                          std::uint16_t count);
// Function 6.
ModbusRequest WriteSingleRequest(std::uint16_t transaction, std::uint16_t address,
                                 std::uint16_t value);
// Function 16 for values.size() registers (1..123) from `start`.
ModbusRequest WriteMultipleRequest(std::uint16_t transaction, std::uint16_t start,
                                   std::span<const std::uint16_t> values);

// The request as it goes onto the connection: the MBAP header (transaction id, protocol id 0,
// length), the unit id, the PDU.
std::vector<std::uint8_t> RequestBytes(const ModbusRequest& request);

// Reads the reply to one request in steps, each of a number of bytes known in advance from the
// request (never from the reply): the MBAP header with the unit id and the function code first,
// then the exception code, a read's byte count and values, or a write's echo. A reply is taken
// only when its transaction id, protocol id, unit id, function, length field and byte count fit
// the request, and a write's echo is the request's own register and value (function 6) or
// register and count (function 16); the first field that does not fit ends the reading as
// MismatchedReply, naming the field, what it held and what the request asks for.
class ReplyReader {
  public:
    explicit ReplyReader(const ModbusRequest& request);

    // How many bytes the next step takes; 0 once the reply is complete or refused.
    std::size_t Wanted() const;
    // Takes the next step's bytes (exactly Wanted() of them).
    void Take(std::span<const std::uint8_t> bytes);

    // Once Wanted() is 0: none for a good reply, an Exception, or a MismatchedReply.
    const ModbusError& Error() const { return error_; }
    // A good read's values, in the order of the registers.
    const std::vector<std::uint16_t>& Values() const { return values_; }

  private:
    enum class Step { Start, ExceptionCode, ByteCount, Values, Echo, Done };
    void TakeStart(std::span<const std::uint8_t> bytes);
    void TakeEcho(std::span<const std::uint8_t> bytes);
    void Refuse(ReplyField field, unsigned received, unsigned expected);

    std::uint16_t transaction_;
    std::uint8_t function_;
    bool isRead_;
    std::uint16_t registers_ = 0;   // a read's number of registers
    std::uint16_t echoFirst_ = 0;   // a write's register ...
    std::uint16_t echoSecond_ = 0;  // ... and its value or count
    Step step_ = Step::Start;
    ModbusError error_;
    std::vector<std::uint16_t> values_;
};

}  // namespace tessel::modbus
