// Set Access without widgets: the rows of both tables, their checks and the sdo.xml map.
#pragma once
// The plain model behind the two register tables of the Set Access dialog: the editable cell
// texts, the row moving of Delete Row / Insert Row, which rows count as used, the range checks
// and the conversion to and from sdo.xml. Nothing here knows a widget.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "localisation/UiTexts.h"
#include "project/Configuration.h"
#include "project/SdoFile.h"
#include "project/ValueCodec.h"
#include "project/ValuesFile.h"

namespace tessel::project {

// Editable cells of a table, row-major: grid[r - 1][c - 1] is data row r, column c (column 0,
// the fixed row number, is not part of it). Every row has the same number of cells.
using TextGrid = std::vector<std::vector<std::string>>;

// The four editable columns of a register table, in the order of the sdo.xml attributes.
inline constexpr int kAccessColumns = 4;
// After them, each row of Set Access's grids holds the five cells of its value description
// (project/RegisterValuesModel.h): a grid row has kGridColumns cells.
inline constexpr int kValueColumns = 5;
inline constexpr int kGridColumns = kAccessColumns + kValueColumns;
inline constexpr int kAccessRows = static_cast<int>(kTableRows);
// Bound of the PROFIBUS byte addresses when ParGen.xml does not give one.
inline constexpr std::int32_t kDefaultByteCount = 244;

// A grid of `rows` rows of `columns` empty texts.
TextGrid EmptyGrid(int rows, int columns);

// Delete Row: rows row+1..L move up by one, the last row L becomes empty. Rows count from 1;
// a row outside 1..L changes nothing.
void DeleteGridRow(TextGrid& grid, int row);
// Insert Row: rows row..L-1 move down by one (the former last row is lost), `row` becomes
// empty. Rows count from 1; a row outside 1..L changes nothing.
void InsertGridRow(TextGrid& grid, int row);

// A row is used when its register address (column 1) holds more than blanks; only used rows
// are validated and saved.
bool IsUsedRow(const std::vector<std::string>& row);

// The used rows top to bottom, cell texts exactly as typed.
std::vector<SdoRow> UsedRows(const TextGrid& grid);
// A kAccessRows x kGridColumns grid with rows[n] in data row n + 1 (at most kAccessRows), its
// value cells empty.
TextGrid GridFromRows(const std::vector<SdoRow>& rows);

// The first cell of a used row that is out of range: column 1 must be 0..65535, columns 2 and 3
// 0..bound (inclusive). Text that is not an integer counts as -1. Column 4, the mnemonic, is
// free text but for the control characters that sdo.xml cannot hold.
struct CellFault {
    int row = 0;     // data row, from 1
    int column = 0;  // 1 to 4
};
std::optional<CellFault> FirstFault(const TextGrid& grid, std::int32_t bound);
// The columns (1 to 4 in that order) of one row that fail those checks; none for an unused row.
std::vector<int> FaultyColumns(const std::vector<std::string>& cells, std::int32_t bound);

// Which table a message is about: they share the layout but not the texts.
enum class AccessTable { Read, Write };

// The error box text of a fault: the table's "Error row " text, the row number, the column's
// text and, for the two PROFIBUS columns, the bound; the parts are joined without separators.
std::string FaultMessage(const UiTextTable& texts, AccessTable table, const CellFault& fault,
                         std::int32_t bound);

// The bounds of both tables: Profi_NB_IN and Profi_NB_OUT of ParGen.xml, each 244 when the file
// or the element is missing or not a number. Throws the reading's error (ProjectFileStatus::
// ThrowIfRefused) when ParGen.xml could not be read.
struct ByteBounds {
    std::int32_t in = kDefaultByteCount;   // Modbus Read table
    std::int32_t out = kDefaultByteCount;  // Modbus Write table
};
ByteBounds ByteBoundsOf(const Configuration& config);

// What one showing of the dialog starts from.
struct AccessData {
    std::int32_t byteIn = kDefaultByteCount;   // bound of the Modbus Read table
    std::int32_t byteOut = kDefaultByteCount;  // bound of the Modbus Write table
    TextGrid read = EmptyGrid(kAccessRows, kGridColumns);
    TextGrid write = EmptyGrid(kAccessRows, kGridColumns);
    // Rows each section of sdo.xml holds; more than kAccessRows do not fit the table.
    std::size_t readRowsInFile = 0;
    std::size_t writeRowsInFile = 0;
};

// What the user is told when a section holds more rows than its table: `tableName`, the rows
// in the file, the rows the table keeps and the rows OK would drop. Empty when the section fits.
std::string SurplusRowsNotice(const UiTextTable& texts, const std::string& tableName,
                              std::size_t rowsInFile);

// The byte counts of ParGen.xml (244 when the file or an element is missing or not a number) and
// the two tables of sdo.xml (empty when the file is missing), each row with the value cells of
// its register's description in values.xml (`values`), numbers in `format`. Throws the reading's
// error for a file that could not be read, ParGen.xml first, values.xml last.
AccessData AccessDataFrom(const Configuration& config, const ValuesRead& values = {},
                          const NumberFormat& format = {});

// The map to save: ProfiBUS_IN from the Modbus Read table, ProfiBUS_OUT from the Modbus Write
// table, used rows only.
SdoMap MapFromGrids(const TextGrid& read, const TextGrid& write);

}  // namespace tessel::project
