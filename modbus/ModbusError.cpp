// What can go wrong between this program and a Modbus TCP device, as a value.
#include "modbus/ModbusError.h"

namespace tessel::modbus {

std::string_view ExceptionName(int code) {
    switch (code) {
        case 1:
            return "Illegal Function";
        case 2:
            return "Illegal Data Address";
        case 3:
            return "Illegal Data Value";
        case 4:
            return "Server Device Failure";
        case 5:
            return "Acknowledge";
        case 6:
            return "Server Device Busy";
        case 7:
            return "Negative Acknowledge";
        case 8:
            return "Memory Parity Error";
        case 10:
            return "Gateway Path Unavailable";
        case 11:
            return "Gateway Target Device Failed to Respond";
        default:
            return {};
    }
}

bool LosesConnection(Failure failure) {
    // A late reply to a request given up on, or a reply out of step, would spoil the next
    // request on the same connection: a fresh connection starts clean.
    return failure == Failure::TimedOut || failure == Failure::Closed ||
           failure == Failure::MismatchedReply || failure == Failure::Network;
}

}  // namespace tessel::modbus
