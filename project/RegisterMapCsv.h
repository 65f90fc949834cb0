// The register map as CSV text, the form spreadsheets read and write: splitting, quoting, layout.
#pragma once
// A register map CSV file holds a header line, then one line per used row, Modbus Read table
// first:
//   table,address,profibus_high,profibus_low,mnemonic
//   read,100,0,1,Speed set point
//   write,200,0,1,"Mode, ""auto"" or ""manual"""
// `table` is read (ProfiBUS_IN) or write (ProfiBUS_OUT); the other fields are the cell texts of
// the row. A field is quoted, with its quotes doubled, when it holds the separator, a quote or a
// line break (RFC 4180). The separator is a comma, a semicolon (spreadsheets set to Italian or
// German) or a tab. The text here is UTF-8; decoding a file's bytes is the caller's step.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "project/SdoFile.h"

namespace tessel::project {

inline constexpr std::string_view kMapCsvHeader =
    "table,address,profibus_high,profibus_low,mnemonic";
// The byte-order mark that tells a spreadsheet the file is UTF-8.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// One record of CSV text: its fields, and the line it starts on (from 1).
struct CsvRecord {
    int line = 0;
    std::vector<std::string> fields;
};

struct CsvSplit {
    std::vector<CsvRecord> records;
    // Line on which a quoted field opened that the text never closes (its record is left out);
    // 0 when every quote is closed.
    int unclosedQuoteLine = 0;
};

// Splits CSV text into records. Outside quotes CR LF, LF and a lone CR each end a line and a
// record; inside quotes they belong to the field, as they are. A doubled quote inside quotes is
// one quote; a quote in the middle of an unquoted field, and text after a closing quote, are
// taken as they stand. An empty last line makes no record.
CsvSplit SplitCsv(std::string_view text, char separator);

// One field as CSV writes it: as it is, or quoted with its quotes doubled when it holds the
// separator, a quote, CR or LF.
std::string CsvField(std::string_view field, char separator);
// Fields joined by the separator, without a line end.
std::string CsvLine(const std::vector<std::string>& fields, char separator);

struct CsvStyle {
    char separator = ',';
    bool byteOrderMark = false;  // start with kUtf8Mark (files; not for a pipe)
};

// The whole CSV text of a map: the header, every ProfiBUS_IN row as "read", every ProfiBUS_OUT
// row as "write", CR LF after each line.
std::string MapToCsv(const SdoMap& map, const CsvStyle& style);

// Reading a map CSV file.
enum class MapCsvTable { Read, Write };

struct MapCsvRow {
    int line = 0;  // CSV line the row starts on
    MapCsvTable table = MapCsvTable::Read;
    int tableRow = 0;  // row of its table it will fill, from 1
    SdoRow cells;
};

enum class MapCsvFault {
    None,
    NotHeader,       // line 1 is not the header (in any of the three separators)
    UnknownTable,    // `table` is neither read nor write
    QuoteNotClosed,  // a quoted field runs to the end of the text
    TooManyRows,     // more than kTableRows rows for one table
};

struct MapCsvContent {
    char separator = ',';  // as found in the header line
    // Rows in file order, up to the first fault.
    std::vector<MapCsvRow> rows;
    MapCsvFault fault = MapCsvFault::None;
    int faultLine = 0;
    MapCsvTable faultTable = MapCsvTable::Read;  // the table that ran over (TooManyRows)
};

// Reads the rows of map CSV text (UTF-8, without a byte-order mark). The separator is the one of
// ',', ';' and tab that makes line 1 the header; the header's names are compared without case
// and without blanks around them. `table` is read or write in any case, with blanks around it
// allowed. A line whose fields are all blank is skipped, and so is a row whose register address
// is blank (it is not in use, as in the tables). Trailing empty fields are dropped; fields past
// the fifth that still remain belong to the mnemonic (a hand-written mnemonic with an unquoted
// separator), joined by the separator. Cell texts are kept exactly as they stand. Stops at the
// first fault in line order.
MapCsvContent ReadMapCsv(std::string_view utf8);

// Rows of one table, in file order.
std::vector<SdoRow> RowsOf(const MapCsvContent& content, MapCsvTable table);

}  // namespace tessel::project
