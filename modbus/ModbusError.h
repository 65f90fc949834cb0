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
    MismatchedReply,  // a reply that is not the answer to the request sent
    Network,          // any other failure of the network, in the system's words
    NoRegister,       // a map row whose address is not a register 0..65535: never polled
};

struct ModbusError {
    Failure failure = Failure::None;
    int exceptionCode = 0;  // with Exception: the device's code, 1..255
    std::string detail;     // the host with the host failures, the system's words with Network

    explicit operator bool() const { return failure != Failure::None; }
    bool operator==(const ModbusError&) const = default;
};

// The standard name of a Modbus exception code ("Illegal Data Address" for 2); empty for a code
// that the protocol does not define.
std::string_view ExceptionName(int code);

// Whether the failure leaves the connection unusable, so that it is closed and made again.
bool LosesConnection(Failure failure);

}  // namespace tessel::modbus
