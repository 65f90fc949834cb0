// What can go wrong between this program and a Modbus TCP device, as a value.
#pragma once
#include <string>
#include <string_view>

namespace tessel::modbus {

enum class Failure {
    None,
    InvalidHost,      // the host is not an IPv4 address or a host name; nothing was sent
    InvalidPort,      // the port is not 1..65535; nothing was sent
    UnknownHost,      // the host name has no IPv4 address
    Refused,          // nothing listens on that port (or a firewall said no)
    TimedOut,         // no connection, or no complete reply, within the time-out
    Closed,           // the device closed the connection (also in the middle of a reply)
    Exception,        // the device answered with a Modbus exception
    MismatchedReply,  // a reply out of step: not the answer to the request sent (see Mismatch)
    Network,          // any other failure of the network, in the system's words
    NoRegister,       // a map row whose address is not a register 0..65535: never polled
};

// The part of a reply that does not fit the request it answers.
enum class ReplyField {
    None,
    Transaction,     // the MBAP transaction id
    Protocol,        // the MBAP protocol id (0 for Modbus)
    Unit,            // the unit id
    Function,        // the function code (or an exception for another function)
    Length,          // the MBAP length field: not the length of the answer to this request
    ByteCount,       // a read's byte count: not two bytes for each register asked for
    EchoedRegister,  // a write's echo names another register than the one written
    EchoedValue,     // a single write's echo carries another value than the one written
    EchoedCount,     // a multiple write's echo carries another number of registers
};

// What a reply out of step held in place of what the request asks for.
struct Mismatch {
    ReplyField field = ReplyField::None;
    unsigned received = 0;
    unsigned expected = 0;
    bool operator==(const Mismatch&) const = default;
};

struct ModbusError {
    Failure failure = Failure::None;
    int exceptionCode = 0;  // with Exception: the device's code, 1..255
    std::string detail;     // the host with the host failures, the system's words with Network
    Mismatch mismatch{};    // with MismatchedReply: what did not fit

    explicit operator bool() const { return failure != Failure::None; }
    bool operator==(const ModbusError&) const = default;
};

// The standard name of a Modbus exception code ("Illegal Data Address" for 2); empty for a code
// that the protocol does not define.
std::string_view ExceptionName(int code);

// Whether the failure leaves the connection unusable, so that it is closed and made again.
bool LosesConnection(Failure failure);

}  // namespace tessel::modbus
