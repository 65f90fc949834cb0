// What tessel-cli monitor prints for a poll on a terminal (a table to redraw), and its exit
// status.
#include "tools/tessel-cli/MonitorOutput.h"

#include <algorithm>
#include <tuple>

#include "localisation/FillText.h"
#include "modbus/LiveTexts.h"
#include "modbus/PollCsv.h"
#include "outputs/ByteMapText.h"
#include "platform/TimeText.h"
#include "project/ValueCodec.h"
#include "tools/tessel-cli/LiveCommands.h"

namespace tessel::cli {
namespace {

using modbus::LiveRow;
using modbus::RowReading;

// A width of 0 or less leaves the line whole. The sign is tested before the cast, as a negative
// number would turn into a huge size.
std::string Fit(std::string line, int columns) {
    if (columns > 0 && line.size() > static_cast<std::size_t>(columns))
        line.resize(static_cast<std::size_t>(columns));
    return line;
}

// Adds a blank after the filled width, so neighbouring columns never touch: "N" at width 3 becomes
// four characters. Longer text is not cut but moves the rest of its line to the right.
std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text + " ";
}

// The typed value with its unit, or the row whose 32-bit value the row is part of.
std::string ValueShown(const LiveRow& row, const RowReading& reading, const UiTextTable& texts) {
    if (row.partOfRow)
        return FillText(texts[Text::LivePartOfRow], {std::to_string(*row.partOfRow)});
    return modbus::TypedReading(row, reading, {});
}

}  // namespace

// Formats every row first and cuts afterwards, because the closing line must say how many rows
// were left out.
std::vector<std::string> MonitorTable(const modbus::LiveMap& map,
                                      const modbus::LiveSnapshot& snapshot,
                                      const UiTextTable& texts, platform::TerminalSize size) {
    std::vector<std::string> lines;
    lines.push_back(
        modbus::StatusText(snapshot.status, snapshot.requestsPerSecond, snapshot.ended, texts) +
        "  (" + platform::UtcText(snapshot.time) + ")");
    // These widths must equal those used for the rows below, or the headings no longer stand over
    // their columns.
    lines.push_back(Padded("table", 5) + Padded("N", 3) + Padded("register", 8) +
                    Padded("type", 8) + Padded("value", 10) + Padded("hex", 6) +
                    Padded("bytes", 7) + "error");
    std::vector<std::string> rows;
    modbus::ForEachRow(
        map, snapshot, [&](const char* table, const LiveRow& row, const RowReading& reading) {
            // Words are asked for only when there is a value. Without one the hex and bytes cells
            // are blank but still padded, which keeps the error text in its column.
            const bool known = reading.value.has_value();
            rows.push_back(Padded(table, 5) + Padded(std::to_string(row.number), 3) +
                           Padded(row.address, 8) +
                           Padded(project::ValueTypeText(row.value.type), 8) +
                           Padded(ValueShown(row, reading, texts), 10) +
                           Padded(known ? project::HexText(reading.Words()) : "", 6) +
                           Padded(known ? project::BytesText(reading.Words()) : "", 7) +
                           modbus::ErrorText(reading.error, texts));
        });
    // The last line of the terminal stays free for the cursor.
    const std::size_t room = static_cast<std::size_t>(std::max(size.lines - 1, 3)) - lines.size();
    // Two lines, status and header, are already in place when room is worked out, and the terminal
    // counts as at least 3 lines, so room is never below 1 and room - 1 cannot wrap around. A
    // terminal of 24 lines gives 23 - 2 = 21.
    const bool cut = rows.size() > room;
    // The closing line takes the place of one row: with room for 21 and 30 rows, 20 are shown and
    // the text says 10 more.
    const std::size_t shown = cut ? room - 1 : rows.size();
    lines.insert(lines.end(), rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(shown));
    if (cut) {
        lines.push_back("... " + std::to_string(rows.size() - shown) +
                        " more rows (--csv lists every row)");
    }
    // Done last, so that the status line and the closing line are cut to the width as well.
    for (std::string& line : lines) line = Fit(std::move(line), size.columns);
    return lines;
}

// Pairs each direction's layout with the readings of its own table: input bytes come from the Read
// rows, output bytes from the Write rows. Pointers avoid copying either.
std::string ProfibusLines(const modbus::ProfibusImage& image,
                          const modbus::LiveSnapshot& snapshot) {
    std::string lines;
    for (const auto& [name, layout, readings] :
         {std::tuple{"IN", &image.input, &snapshot.read},
          std::tuple{"OUT", &image.output, &snapshot.write}}) {
        const std::string bytes = modbus::ImageText(layout->Fill(*readings));
        lines += std::string(name) + (bytes.empty() ? "" : " ") + bytes + "\n";
    }
    return lines;
}

// A failed connection is reported alone, as it accounts for the whole poll; otherwise the rows are
// grouped by table and error text.
std::string PollProblems(const modbus::LiveMap& map, const modbus::LiveSnapshot& snapshot,
                         const UiTextTable& texts) {
    if (snapshot.status.connectFailure) {
        return snapshot.status.endpoint + ": " +
               modbus::ErrorText(snapshot.status.connectFailure, texts) + "\n";
    }
    // The rows each error struck, per table, in the order the errors first appear.
    std::vector<std::pair<std::string, std::vector<int>>> struck;
    modbus::ForEachRow(
        map, snapshot, [&](const char* table, const LiveRow& row, const RowReading& reading) {
            if (!reading.error) return;
            const std::string key =
                std::string(table) + "\t" + modbus::ErrorText(reading.error, texts);
            // A plain search in a vector keeps the errors in the order they first appear, which a
            // sorted map would lose. The table is part of the key, so the same error in both
            // tables gives two lines.
            auto found = std::find_if(struck.begin(), struck.end(),
                                      [&](const auto& entry) { return entry.first == key; });
            if (found == struck.end()) found = struck.insert(struck.end(), {key, {}});
            found->second.push_back(row.number);
        });
    std::string lines;
    for (const auto& [key, rows] : struck) {
        // Splits at the first tab, the one put in after the table name.
        const std::size_t tab = key.find('\t');
        lines += key.substr(0, tab) + (rows.size() == 1 ? " row " : " rows ") +
                 outputs::RowsText(rows) + ": " + key.substr(tab + 1) + "\n";
    }
    return lines;
}

std::string ProfibusNote(const modbus::LiveMap& map, const modbus::ProfibusImage& image) {
    if (map.writeReadable) return {};
    for (int b = 0; b < image.output.Bytes(); ++b) {
        // One output byte that a row fills is enough for the note; a map that fills none has
        // nothing to explain.
        if (!image.output.UsesOf(b).empty()) {
            return "OUT: the device does not let the Modbus Write table be read back, so the "
                   "output bytes it fills show ??\n";
        }
    }
    return {};
}

// Finds the status of this poll alone, then keeps it only if it is worse than what earlier polls
// left, so a later good poll does not hide a failure.
void MonitorVerdict::Add(const modbus::LiveSnapshot& snapshot) {
    ++polls_;
    int poll = 0;
    if (snapshot.status.connectFailure) {
        poll = kExitCannotConnect;
    } else {
        for (const auto* rows : {&snapshot.read, &snapshot.write}) {
            for (const RowReading& row : *rows) {
                // An exception replaces a kExitFailed set by an earlier row, while the other
                // branch needs poll to be 0 still. The result therefore does not depend on the
                // order of the rows.
                if (row.error.failure == modbus::Failure::Exception) {
                    poll = kExitModbusException;
                } else if (row.error && poll == 0) {
                    poll = kExitFailed;
                }
            }
        }
    }
    // The exit codes are not in order of severity: no connection (5) must outrank an exception
    // reply (8). They rank 3 and 2, and the remaining 1 and 0 stand for themselves.
    const auto rank = [](int status) {
        return status == kExitCannotConnect ? 3 : status == kExitModbusException ? 2 : status;
    };
    if (rank(poll) > rank(status_)) status_ = poll;
}

int MonitorVerdict::ExitStatus() const {
    // Without a poll status_ is still 0, which would report success although nothing was read.
    return polls_ == 0 ? kExitFailed : status_;
}

}  // namespace tessel::cli
