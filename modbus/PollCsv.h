// The polls of a register map as CSV lines for a log: what tessel-cli monitor prints and what the
// Live window records.
#pragma once
#include <string>

#include "localisation/UiTexts.h"
#include "modbus/LiveMap.h"
#include "modbus/LivePoller.h"

namespace tessel::modbus {

inline constexpr const char* kPollCsvHeader = "time,table,register,value,error,type,reading,unit";

// Calls visit(table, row, reading) for every map row with its reading, the Read table first;
// `table` is "read" or "write".
template <typename Visit>
void ForEachRow(const LiveMap& map, const LiveSnapshot& snapshot, Visit visit) {
    for (std::size_t i = 0; i < map.read.size() && i < snapshot.read.size(); ++i)
        visit("read", map.read[i], snapshot.read[i]);
    for (std::size_t i = 0; i < map.write.size() && i < snapshot.write.size(); ++i)
        visit("write", map.write[i], snapshot.write[i]);
}

// One line per map row, the Read table first: time (ISO 8601 in UTC with milliseconds,
// "2026-12-18T09:15:30.250Z"), "read" or "write", the register as saved,
// the value in decimal (empty when there is none), the error in words (empty when none), then the
// row's type ("f32-abcd"), its typed and scaled value with a point (TypedText: empty on the line
// of a row that is part of another row's 32-bit value) and its unit. Each line ends in "\n".
std::string PollCsv(const LiveMap& map, const LiveSnapshot& snapshot, const UiTextTable& texts);

}  // namespace tessel::modbus
