// The polls of a register map as CSV lines for a log: what tessel-cli monitor prints and what the
// Live window records.
#include "modbus/PollCsv.h"

#include "modbus/LiveTexts.h"
#include "platform/TimeText.h"
#include "project/RegisterMapCsv.h"

namespace tessel::modbus {

std::string PollCsv(const LiveMap& map, const LiveSnapshot& snapshot, const UiTextTable& texts) {
    const std::string time = platform::UtcText(snapshot.time);
    std::string lines;
    ForEachRow(
        map, snapshot, [&](const char* table, const LiveRow& row, const RowReading& reading) {
            const std::string value = reading.value ? std::to_string(*reading.value) : "";
            lines += project::CsvLine(
                         {time, table, row.address, value, ErrorText(reading.error, texts)}, ',') +
                     "\n";
        });
    return lines;
}

}  // namespace tessel::modbus
