// The polls of a register map as CSV lines for a log: what tessel-cli monitor prints and what the
// Live window records.
#include "modbus/PollCsv.h"

#include "modbus/LiveTexts.h"
#include "platform/TimeText.h"
#include "project/RegisterMapCsv.h"

namespace tessel::modbus {
namespace {

// A reading as a field: a number as it stands (a spreadsheet takes "-2" for the number it is),
// anything else ("-Inf") marked as text where a spreadsheet would take it for a formula.
std::string ReadingField(const std::string& reading) {
    return project::ParseDecimal(reading)
               ? reading
               : project::CsvField(project::AsSpreadsheetText(reading), ',');
}

}  // namespace

std::string PollCsv(const LiveMap& map, const LiveSnapshot& snapshot, const UiTextTable& texts) {
    const std::string time = platform::UtcText(snapshot.time);
    std::string lines;
    ForEachRow(
        map, snapshot, [&](const char* table, const LiveRow& row, const RowReading& reading) {
            const std::string value = reading.value ? std::to_string(*reading.value) : "";
            const std::string typed = TypedText(row, reading, project::NumberFormat{});
            lines +=
                project::CsvLine({time, table, row.address, value, ErrorText(reading.error, texts),
                                  project::ValueTypeText(row.value.type)},
                                 ',') +
                "," + ReadingField(typed) + "," + project::CsvLine({row.value.unit}, ',') + "\n";
        });
    return lines;
}

}  // namespace tessel::modbus
