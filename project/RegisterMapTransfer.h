// Register map CSV files in and out: the checks of Set Access applied to an imported file.
#pragma once
// Import reads a spreadsheet's CSV file (UTF-8 with or without a byte-order mark, UTF-16 with its
// mark, Windows-1252 when the bytes are plain Windows-1252 text; CR LF or LF; comma, semicolon or
// tab) and validates every row with the rules and texts of OK in Set Access. It refuses the file
// with one message that names the CSV line of the first fault; it never returns half a map, and
// never a text that was garbled on the way in or that sdo.xml cannot hold.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "localisation/UiTexts.h"
#include "project/RegisterMapCsv.h"
#include "project/RegisterMapModel.h"
#include "project/SdoFile.h"
#include "project/ValueDescription.h"

namespace tessel::project {

// A register map CSV file is a few tens of kilobytes; a larger file than this is refused unread.
inline constexpr std::size_t kMaxMapCsvBytes = 16 * 1024 * 1024;

struct MapImport {
    std::optional<SdoMap> map;  // no value: refused
    // The value descriptions of the rows' registers, when the file has the value columns (a file
    // without them leaves the descriptions as they are).
    std::optional<ValueTable> values;
    std::string fault;     // "CSV line 7: ..." when refused
    char separator = ',';  // the file's separator
    // Lines of rows left out because their register address is blank.
    std::vector<int> unusedRowLines;

    // No row at all: importing the file empties the map.
    bool Empty() const { return map && map->in.empty() && map->out.empty(); }
};

// Validates and converts the bytes of a CSV file against the bounds of both tables. Text that is
// neither UTF-8 nor plain Windows-1252 is refused at the line of its first bad byte. Among the
// structural faults (header, table name, more fields than the header, unclosed quote, more than
// 244 rows for a table) and the checks of each row, the one on the earliest line is reported.
// A number with decimals ("100.0", as a spreadsheet writes a decimal column) is refused as not a
// whole number: "1.000" is a thousand in a German spreadsheet, so no such text is guessed at.
// The value columns are checked as OK checks them (CheckDescription for the row's register, the
// same description for rows that name one register), with a point as the decimal mark.
MapImport ImportMapCsv(std::string_view fileBytes, const ByteBounds& bounds,
                       const UiTextTable& texts);

// The warning about rows left out for their blank register address ("Rows left out ...: 2 (CSV
// lines 5, 9)"); empty when none were.
std::string UnusedRowsWarning(const MapImport& imported, const UiTextTable& texts);

// The bytes of a CSV file for ImportMapCsv, through the bounded reader (platform/InputFile.h):
// throws platform::InputFileError when it is missing, cannot be read, is no file (a pipe, a
// device, a folder) or is larger than kMaxMapCsvBytes.
std::string ReadMapCsvFile(const std::filesystem::path& file);

}  // namespace tessel::project
