// Register map CSV files in and out: the checks of Set Access applied to an imported file.
#pragma once
// Import reads a spreadsheet's CSV file (UTF-8 with or without a byte-order mark, UTF-16 with its
// mark, Windows-1252 when the bytes are not valid UTF-8; CR LF or LF; comma, semicolon or tab)
// and validates every row with the rules and texts of OK in Set Access. It refuses the file with
// one message that names the CSV line of the first fault; it never returns half a map.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "localisation/UiTexts.h"
#include "project/RegisterMapCsv.h"
#include "project/RegisterMapModel.h"
#include "project/SdoFile.h"

namespace tessel::project {

// A register map CSV file is a few tens of kilobytes; a larger file than this is refused unread.
inline constexpr std::size_t kMaxMapCsvBytes = 16 * 1024 * 1024;

struct MapImport {
    std::optional<SdoMap> map;  // no value: refused
    std::string fault;          // "CSV line 7: ..." when refused
    char separator = ',';       // the file's separator
};

// Validates and converts the bytes of a CSV file against the bounds of both tables. Among
// structural faults (header, table name, unclosed quote, more than 244 rows for a table) and the
// range checks of each row, the one on the earliest line is reported.
MapImport ImportMapCsv(std::string_view fileBytes, const ByteBounds& bounds,
                       const UiTextTable& texts);

// The bytes of a CSV file for ImportMapCsv. Throws platform::FileError when it cannot be read or
// is larger than kMaxMapCsvBytes.
std::string ReadMapCsvFile(const std::filesystem::path& file);

}  // namespace tessel::project
