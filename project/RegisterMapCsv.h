// The register map as CSV text, the form spreadsheets read and write: splitting, quoting, layout.
#pragma once
// A register map CSV file holds a header line, then one line per used row, Modbus Read table
// first:
//   table,address,profibus_high,profibus_low,mnemonic
//   read,100,0,1,Speed set point
//   write,200,0,1,"Mode, ""auto"" or ""manual"""
// `table` is read (ProfiBUS_IN) or write (ProfiBUS_OUT); the other fields are the cell texts of
// the row. After `mnemonic` a file may carry the row's value description (values.xml):
//   table,address,profibus_high,profibus_low,mnemonic,type,scale,offset,unit,note
//   read,100,0,1,Speed,f32-cdab,0.1,0,rpm,pump 3
// with or without `note`; numbers there have a point. A file without them is read as before. A
// field is quoted, with its quotes doubled, when it holds the separator, a quote or a line break
// (RFC 4180). The separator is a comma, a semicolon (spreadsheets set to Italian or German) or a
// tab. The text here is UTF-8; decoding a file's bytes is the caller's step.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/SdoFile.h"
#include "project/ValueDescription.h"

namespace tessel::project {

inline constexpr std::string_view kMapCsvHeader =
    "table,address,profibus_high,profibus_low,mnemonic";
// The header of a file with the value columns, as export writes it.
inline constexpr std::string_view kMapCsvValuesHeader =
    "table,address,profibus_high,profibus_low,mnemonic,type,scale,offset,unit,note";
// The byte-order mark that tells a spreadsheet the file is UTF-8.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// One record of CSV text: its fields, and the line it starts on (from 1).
struct CsvRecord {
    int line = 0;
    // The fields as they stand, or the first few of them when the reader keeps only those.
    std::vector<std::string> fields;
    // Fields up to and including the last one that holds more than blanks, kept or not: 0 for a
    // blank line, 5 for "a,b,c,d,e,,".
    std::size_t usedFields = 0;
};

// Reads CSV text one record at a time. Outside quotes CR LF, LF and a lone CR each end a line
// and a record; inside quotes they belong to the field, as they are. A doubled quote inside
// quotes is one quote; a quote in the middle of an unquoted field, and text after a closing
// quote, are taken as they stand. An empty last line makes no record.
// Each record keeps at most `keptFields` fields and only counts the others, so a line of a
// million separators costs a pass over it and no memory.
class CsvReader {
  public:
    CsvReader(std::string_view text, char separator,
              std::size_t keptFields = static_cast<std::size_t>(-1))
        : text_(text), separator_(separator), keptFields_(keptFields) {}

    // Fills `record` with the next record (its buffers are reused); false at the end of the text,
    // and at a quoted field that the text never closes (that record is left out).
    bool Next(CsvRecord& record);
    // Line on which a quoted field opened that the text never closes; 0 while none did.
    int UnclosedQuoteLine() const { return unclosedQuoteLine_; }
    // Steps over empty lines (a line end right where the next record would start) without
    // making records of them: a file of millions of empty lines costs one pass.
    void SkipEmptyLines();

  private:
    class RecordBuilder;
    // Reads a quoted field from its opening quote; false when the text never closes it.
    bool ReadQuoted(RecordBuilder& fields);
    // Where a run of plain characters from `from` ends: at the separator, a quote or a line end.
    std::size_t PlainRunEnd(std::size_t from) const;

    std::string_view text_;
    char separator_;
    std::size_t keptFields_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int unclosedQuoteLine_ = 0;
};

// The line on which the end of `text` lies, from 1: CR LF, LF and a lone CR each end a line.
int LineAtEnd(std::string_view text);

struct CsvSplit {
    std::vector<CsvRecord> records;
    // Line on which a quoted field opened that the text never closes (its record is left out);
    // 0 when every quote is closed.
    int unclosedQuoteLine = 0;
};

// Every record of CSV text with all its fields, as CsvReader reads them.
CsvSplit SplitCsv(std::string_view text, char separator);

// One field as CSV writes it: as it is, or quoted with its quotes doubled when it holds the
// separator, a quote, CR or LF.
std::string CsvField(std::string_view field, char separator);
// Fields joined by the separator, without a line end. Each field goes through AsSpreadsheetText
// first, so a spreadsheet shows it as the text it is.
std::string CsvLine(const std::vector<std::string>& fields, char separator);

// A cell text that a spreadsheet would take for a formula (it starts with =, +, -, @, a tab or
// a CR) gets a leading apostrophe, the spreadsheets' mark of a text cell; so does a text that
// starts with an apostrophe already, so that FromSpreadsheetText gives every text back.
std::string AsSpreadsheetText(std::string_view cell);
// The cell text without the one apostrophe that AsSpreadsheetText adds: removed only when an
// apostrophe starts the text and one of the characters above, or a second apostrophe, follows.
std::string_view FromSpreadsheetText(std::string_view field);

struct CsvStyle {
    char separator = ',';
    bool byteOrderMark = false;  // start with kUtf8Mark (files; not for a pipe)
};

// The whole CSV text of a map: the header, every ProfiBUS_IN row as "read", every ProfiBUS_OUT
// row as "write", CR LF after each line. Where `values` describes a register of a row otherwise
// than the default, every line carries the value columns (kMapCsvValuesHeader) with the
// description of its row's register; otherwise the file is as it has always been.
std::string MapToCsv(const SdoMap& map, const CsvStyle& style, const ValueTable& values = {});

// Where the header of a CSV file starts: a first line "sep=;" (as spreadsheets write it to name
// the separator, also quoted or followed by more separators) names the separator, and the header
// is the line after it; otherwise the header is line 1 and the separator is for the reader to find
// from the header's names.
struct CsvHeaderStart {
    std::string_view fromHeader;  // the text from the header line on
    int headerLine = 1;
    std::optional<char> namedSeparator;
};
CsvHeaderStart FindCsvHeader(std::string_view utf8);

// Reading a map CSV file.
enum class MapCsvTable { Read, Write };

struct MapCsvRow {
    int line = 0;  // CSV line the row starts on
    MapCsvTable table = MapCsvTable::Read;
    int tableRow = 0;  // row of its table it will fill, from 1
    SdoRow cells;
    DescriptionCells value;  // the value columns, when the file has them; empty otherwise
};

enum class MapCsvFault {
    None,
    NotHeader,       // the first line (after a "sep=" line) is not the header
    UnknownTable,    // `table` is neither read nor write
    QuoteNotClosed,  // a quoted field runs to the end of the text
    TooManyRows,     // more than kTableRows rows for one table
    TooManyFields,   // a line has more fields than the header
};

struct MapCsvContent {
    char separator = ',';  // as found in the header line or named by a "sep=" line
    // The header's names: 5, 9 (with type, scale, offset and unit) or 10 (and note).
    std::size_t headerFields = 5;
    bool HasValueColumns() const { return headerFields > 5; }
    // Rows in file order, up to the first fault.
    std::vector<MapCsvRow> rows;
    // Lines of rows that name a table but leave the register address blank: not in use, so not
    // imported, as such a table row is not saved.
    std::vector<int> unusedRowLines;
    MapCsvFault fault = MapCsvFault::None;
    int faultLine = 0;
    MapCsvTable faultTable = MapCsvTable::Read;  // the table that ran over (TooManyRows)
    std::size_t faultFields = 0;                 // the fields of the line (TooManyFields)
};

// Reads the rows of map CSV text (UTF-8, without a byte-order mark). A first line "sep=;" (as
// spreadsheets write it to name the separator, also quoted or followed by more separators) names
// the separator and the header follows it; otherwise the separator is the one of ',', ';' and
// tab that makes line 1 the header. The header's names are compared without case and without
// blanks around them; after the five of kMapCsvHeader it may name the value columns type, scale,
// offset and unit, and then note. `table` is read or write in any case, with blanks around it
// allowed. A line whose fields are all blank is skipped; a row whose register address is blank is
// not in use and is left out (its line is listed). Empty fields past the header's are dropped; a
// line with more fields than that is refused. Each field loses the apostrophe that
// AsSpreadsheetText adds; the three numbers, the type, the scale and the offset lose the blanks
// around them; the mnemonic, the unit and the note are kept exactly as they stand.
// Stops at the first fault in line order.
MapCsvContent ReadMapCsv(std::string_view utf8);

// Rows of one table, in file order.
std::vector<SdoRow> RowsOf(const MapCsvContent& content, MapCsvTable table);

}  // namespace tessel::project
