// What tessel-cli monitor prints for a poll: CSV lines for a log, or a table to redraw on a
// terminal.
#include "tools/tessel-cli/MonitorOutput.h"

#include <cstdio>
#include <ctime>

#include "localisation/FillText.h"
#include "modbus/LiveTexts.h"
#include "modbus/RegisterValue.h"
#include "project/RegisterMapCsv.h"
#include "tools/tessel-cli/LiveCommands.h"

namespace tessel::cli {
namespace {

using modbus::LiveRow;
using modbus::RowReading;

// Both tables' rows with their readings, Read table first.
template <typename Visit>
void ForEachRow(const modbus::LiveMap& map, const modbus::LiveSnapshot& snapshot, Visit visit) {
    // A row and its reading belong together by index. The double bound stops at the shorter list,
    // so a snapshot with fewer readings than the map has rows leaves the rest out.
    for (std::size_t i = 0; i < map.read.size() && i < snapshot.read.size(); ++i)
        visit("read", map.read[i], snapshot.read[i]);
    for (std::size_t i = 0; i < map.write.size() && i < snapshot.write.size(); ++i)
        visit("write", map.write[i], snapshot.write[i]);
}

// Counts bytes. A width of 0 or less means unknown and leaves the line whole.
std::string Fit(std::string line, int columns) {
    if (columns > 0 && line.size() > static_cast<std::size_t>(columns))
        line.resize(static_cast<std::size_t>(columns));
    return line;
}

// Text longer than the width is kept whole and pushes the later columns right; the added space
// keeps two columns apart even then.
std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text + " ";
}

}  // namespace

std::string IsoTime(std::chrono::system_clock::time_point time) {
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    // The milliseconds are split: 1250 gives 1 second here and the fraction 250 below.
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm utc{};
    // gmtime returns a pointer to storage that later calls reuse, so the result is copied at once.
    utc = *std::gmtime(&seconds);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(millis % 1000));
    return text;
}

std::string MonitorCsv(const modbus::LiveMap& map, const modbus::LiveSnapshot& snapshot,
                       const UiTextTable& texts) {
    // Formatted once, so the rows of one poll carry the same time and can be grouped by it in a
    // log.
    const std::string time = IsoTime(snapshot.time);
    std::string lines;
    ForEachRow(
        map, snapshot, [&](const char* table, const LiveRow& row, const RowReading& reading) {
            // A reading without a value leaves the field empty, which keeps it distinct from a
            // register that holds 0.
            const std::string value = reading.value ? std::to_string(*reading.value) : "";
            lines += project::CsvLine(
                         {time, table, row.address, value, modbus::ErrorText(reading.error, texts)},
                         ',') +
                     "\n";
        });
    return lines;
}

std::vector<std::string> MonitorTable(const modbus::LiveMap& map,
                                      const modbus::LiveSnapshot& snapshot,
                                      const UiTextTable& texts, platform::TerminalSize size) {
    std::vector<std::string> lines;
    // This line and the header go in first, because the row limit below subtracts lines.size(),
    // which is 2 at that point.
    lines.push_back(
        modbus::StatusText(snapshot.status, snapshot.requestsPerSecond, snapshot.ended, texts) +
        "  (" + IsoTime(snapshot.time) + ")");
    lines.push_back(Padded("table", 5) + Padded("N", 3) + Padded("register", 8) +
                    Padded("value", 5) + Padded("hex", 6) + Padded("bytes", 7) + "error");
    // Collected apart from `lines`, since how many rows fit can be decided once their number is
    // known.
    std::vector<std::string> rows;
    ForEachRow(
        map, snapshot, [&](const char* table, const LiveRow& row, const RowReading& reading) {
            const auto& value = reading.value;
            rows.push_back(Padded(table, 5) + Padded(std::to_string(row.number), 3) +
                           Padded(row.address, 8) + Padded(value ? std::to_string(*value) : "", 5) +
                           Padded(value ? modbus::HexText(*value) : "", 6) +
                           Padded(value ? modbus::BytesText(*value) : "", 7) +
                           modbus::ErrorText(reading.error, texts));
        });
    // The last line of the terminal stays free for the cursor.
    const std::size_t room = static_cast<std::size_t>(std::max(size.lines - 1, 3)) - lines.size();
    // With 24 terminal lines, 23 are usable and 21 are left for rows. 30 rows do not fit, so 20
    // are shown and the last line says "... 10 more rows". The minimum of 3 keeps `room` at 1 or
    // more, so `room - 1` cannot wrap around.
    const bool cut = rows.size() > room;
    const std::size_t shown = cut ? room - 1 : rows.size();
    lines.insert(lines.end(), rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(shown));
    if (cut) {
        lines.push_back("... " + std::to_string(rows.size() - shown) +
                        " more rows (--csv lists every row)");
    }
    // A line that wrapped would take two lines on the screen, and Redraw would then move up too
    // few.
    for (std::string& line : lines) line = Fit(std::move(line), size.columns);
    return lines;
}

void MonitorVerdict::Add(const modbus::LiveSnapshot& snapshot) {
    ++polls_;
    int poll = 0;
    // Without a connection the rows tell nothing more, so they are not looked at.
    if (snapshot.status.connectFailure) {
        poll = kExitCannotConnect;
    } else {
        for (const auto* rows : {&snapshot.read, &snapshot.write}) {
            for (const RowReading& row : *rows) {
                // An exception replaces a general failure found earlier in the poll, while a
                // general failure is noted just when nothing else was, so the order of the rows
                // does not matter.
                if (row.error.failure == modbus::Failure::Exception) {
                    poll = kExitModbusException;
                } else if (row.error && poll == 0) {
                    poll = kExitFailed;
                }
            }
        }
    }
    // The exit codes are not in order of weight: 5 outranks 8. Ranks 3, 2, 1 and 0 stand for 5, 8,
    // 1 and 0.
    const auto rank = [](int status) {
        return status == kExitCannotConnect ? 3 : status == kExitModbusException ? 2 : status;
    };
    // The status can only rise in rank: polls ending in 1, 8, 0 leave 8, and a later 5 replaces
    // it.
    if (rank(poll) > rank(status_)) status_ = poll;
}

// `status_` starts at 0, so the poll count is what separates a run without a fault from one that
// read nothing.
int MonitorVerdict::ExitStatus() const {
    return polls_ == 0 ? kExitFailed : status_;
}

}  // namespace tessel::cli
