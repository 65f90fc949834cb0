// Set Access without widgets: the rows of both tables, their checks and the sdo.xml map.
#include "project/RegisterMapModel.h"

#include <algorithm>

#include "localisation/FillText.h"
#include "platform/AsciiText.h"
#include "platform/IntConv.h"
#include "platform/XmlRules.h"
#include "project/ParGenFile.h"
#include "project/RegisterValuesModel.h"

namespace tessel::project {
namespace {

// Moves register rows between the configuration's map and fixed-size grids of cell text, and
// checks the cells on the way. AccessDataFrom fills one grid per table, the grid functions shift
// rows in place, FirstFault and FaultMessage locate and word a bad cell, and MapFromGrids turns
// the grids back into a map. No state is held between calls. Rows and columns passed in or
// reported count from 1, while the grids are indexed from 0.
constexpr std::int32_t kLastRegister = 65535;

bool InRange(const std::string& text, std::int32_t last) {
    // A text that is not an integer counts as -1, which no range accepts.
    const std::int32_t value = platform::ParseIntOr(text, -1);
    return value >= 0 && value <= last;
}

bool RowInGrid(const TextGrid& grid, int row) {
    return row >= 1 && row <= static_cast<int>(grid.size());
}

// Empties the texts but keeps the cells, so the row stays as wide as before.
void Clear(std::vector<std::string>& row) {
    for (auto& cell : row) cell.clear();
}

}  // namespace

TextGrid EmptyGrid(int rows, int columns) {
    // A negative count cast to size_t would become enormous, so it is raised to 0 first.
    return TextGrid(static_cast<std::size_t>(std::max(rows, 0)),
                    std::vector<std::string>(static_cast<std::size_t>(std::max(columns, 0))));
}

// Rotates the row to the end and blanks it there, so the grid keeps its size: deleting row 2 of A,
// B, C, D gives A, C, D, blank. A row outside the grid changes nothing.
void DeleteGridRow(TextGrid& grid, int row) {
    if (!RowInGrid(grid, row)) return;
    const auto first = grid.begin() + (row - 1);
    std::rotate(first, first + 1, grid.end());
    Clear(grid.back());
}

// The last row is rotated into the gap and blanked, so its content is lost: inserting at row 2 of
// A, B, C, D gives A, blank, B, C.
void InsertGridRow(TextGrid& grid, int row) {
    if (!RowInGrid(grid, row)) return;
    const auto first = grid.begin() + (row - 1);
    std::rotate(first, grid.end() - 1, grid.end());
    Clear(*first);
}

// The address alone decides: a row with a blank address counts as unused even when its other cells
// hold text.
bool IsUsedRow(const std::vector<std::string>& row) {
    return !row.empty() && !platform::TrimBlanks(row[0]).empty();
}

// Gaps close up: if only grid rows 1 and 3 are used, they become the first and second entries.
// Cell texts are copied untrimmed.
std::vector<SdoRow> UsedRows(const TextGrid& grid) {
    std::vector<SdoRow> rows;
    for (const auto& cells : grid) {
        if (!IsUsedRow(cells) || cells.size() < kAccessColumns) continue;
        rows.push_back({cells[0], cells[1], cells[2], cells[3]});
    }
    return rows;
}

TextGrid GridFromRows(const std::vector<SdoRow>& rows) {
    TextGrid grid = EmptyGrid(kAccessRows, kGridColumns);
    // Rows beyond the grid are dropped; grid rows beyond the list stay blank.
    const std::size_t count = std::min(rows.size(), grid.size());
    for (std::size_t i = 0; i < count; ++i) {
        grid[i][0] = rows[i].Address;
        grid[i][1] = rows[i].Add_Profi_Hi;
        grid[i][2] = rows[i].Add_Profi_Lo;
        grid[i][3] = rows[i].Mnemonic;
    }
    return grid;
}

// Columns come out in ascending order, and `bound` itself is still allowed. With bound 10, the
// cells 65536, 0, 12 give columns 1 and 3. An unused row has no faults.
std::vector<int> FaultyColumns(const std::vector<std::string>& cells, std::int32_t bound) {
    std::vector<int> columns;
    if (!IsUsedRow(cells) || cells.size() < 3) return columns;
    if (!InRange(cells[0], kLastRegister)) columns.push_back(1);
    if (!InRange(cells[1], bound)) columns.push_back(2);
    if (!InRange(cells[2], bound)) columns.push_back(3);
    if (cells.size() > 3 && platform::FirstCharXmlCannotHold(cells[3]) != std::string::npos)
        columns.push_back(4);
    return columns;
}

std::optional<CellFault> FirstFault(const TextGrid& grid, std::int32_t bound) {
    for (std::size_t r = 0; r < grid.size(); ++r) {
        const std::vector<int> columns = FaultyColumns(grid[r], bound);
        // The front entry is the leftmost fault, because FaultyColumns lists columns in ascending
        // order.
        if (!columns.empty()) return CellFault{static_cast<int>(r) + 1, columns.front()};
    }
    return std::nullopt;
}

std::string FaultMessage(const UiTextTable& texts, AccessTable table, const CellFault& fault,
                         std::int32_t bound) {
    // Each table has its own texts: the "Error row " text first, then one text per column.
    static constexpr Text kReadTexts[] = {Text::ReadErrorRow, Text::ReadRegisterOutOfRange,
                                          Text::ReadHighOutOfRange, Text::ReadLowOutOfRange,
                                          Text::MnemonicControlCharacter};
    static constexpr Text kWriteTexts[] = {Text::WriteErrorRow, Text::WriteRegisterOutOfRange,
                                           Text::WriteHighOutOfRange, Text::WriteLowOutOfRange,
                                           Text::MnemonicControlCharacter};
    const Text* names = table == AccessTable::Read ? kReadTexts : kWriteTexts;
    // The column number indexes the texts directly because entry 0 is the row text, so both arrays
    // must keep column order.
    std::string text = texts[names[0]] + std::to_string(fault.row) + texts[names[fault.column]];
    if (fault.column == 2 || fault.column == 3) text += std::to_string(bound);
    return text;
}

ByteBounds ByteBoundsOf(const Configuration& config) {
    // Comes before any value is read, so a refused file raises an error instead of yielding
    // default bounds.
    config.parGenFile.ThrowIfRefused();
    ByteBounds bounds;
    if (const auto& parGen = config.communication) {
        bounds.in = parGen->IntOr("Profi_NB_IN", kDefaultByteCount);
        bounds.out = parGen->IntOr("Profi_NB_OUT", kDefaultByteCount);
    }
    return bounds;
}

// Empty when every row fits. For a file three rows over kAccessRows, the last number filled in is
// 3.
std::string SurplusRowsNotice(const UiTextTable& texts, const std::string& tableName,
                              std::size_t rowsInFile) {
    const auto kept = static_cast<std::size_t>(kAccessRows);
    if (rowsInFile <= kept) return {};
    return FillText(texts[Text::SectionLongerThanTable],
                    {tableName, std::to_string(rowsInFile), std::to_string(kept),
                     std::to_string(rowsInFile - kept)});
}

AccessData AccessDataFrom(const Configuration& config, const ValuesRead& values,
                          const NumberFormat& format) {
    AccessData data;
    const ByteBounds bounds = ByteBoundsOf(config);
    data.byteIn = bounds.in;
    data.byteOut = bounds.out;
    config.sdoFile.ThrowIfRefused();
    if (config.registerMap) {
        const SdoMap map = config.MapCells(kTableRows);
        data.read = GridFromRows(map.in);
        data.write = GridFromRows(map.out);
        // The file's totals are kept separately because the grid no longer shows how many rows
        // were cut off.
        data.readRowsInFile = map.inTotal;
        data.writeRowsInFile = map.outTotal;
    }
    values.file.ThrowIfRefused();
    // Has to follow GridFromRows, which replaces the whole grid and would wipe the value cells.
    FillValueCells(data.read, values.values.read, format);
    FillValueCells(data.write, values.values.write, format);
    return data;
}

// Only the first four cells of each used row reach the map, and the totals count just those used
// rows.
SdoMap MapFromGrids(const TextGrid& read, const TextGrid& write) {
    SdoMap map;
    map.in = UsedRows(read);
    map.out = UsedRows(write);
    map.inTotal = map.in.size();
    map.outTotal = map.out.size();
    return map;
}

}  // namespace tessel::project
