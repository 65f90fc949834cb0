// The live view's failures and status in the user's words, from the text table.
#pragma once
#include <string>

#include "localisation/UiTexts.h"
#include "modbus/LiveSession.h"
#include "modbus/ModbusError.h"

namespace tessel::modbus {

// The failure as the live view and tessel-cli show it: "Connection refused", "Modbus exception 2:
// Illegal Data Address"; empty for no failure. Exception names are the protocol's own, never
// translated.
std::string ErrorText(const ModbusError& error, const UiTextTable& texts);

// The status line of a session that polls: "Connected to 127.0.0.1:502 - 8.0 requests/s, round
// trip 0.4 ms, 0 errors", or why there is no connection and in how many milliseconds the next
// attempt is due.
std::string StatusText(const SessionStatus& status, double requestsPerSecond, Clock::time_point now,
                       const UiTextTable& texts);

// `value` with one decimal and a point, whatever the system's locale: "8.0".
std::string OneDecimal(double value);

}  // namespace tessel::modbus
