// Set Access's value descriptions without widgets: the five value columns of each row after the
// four of sdo.xml, their checks and the values.xml descriptions they make.
#pragma once
// Each row of Set Access's grids holds, after its four columns of sdo.xml, the five cells of its
// value description: type, scale, offset, unit and note, typed in the window's number format. The
// window shows them in a panel under the table, not as columns, so that the four columns stay as
// they are; the grid keeps them so that Delete Row, Insert Row, the clipboard and undo carry them
// with their row. A description belongs to its row's register: rows that name one register must
// describe it alike.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "localisation/UiTexts.h"
#include "project/RegisterMapModel.h"
#include "project/ValueCodec.h"
#include "project/ValueDescription.h"

namespace tessel::project {

// The first value column (grid columns from 1): type, then scale, offset, unit and note.
inline constexpr int kTypeColumn = kAccessColumns + 1;

// The value cells of a grid row (empty where the row is shorter).
DescriptionCells ValueCellsOf(const std::vector<std::string>& row);
// Sets them (the row grows to kGridColumns when it is shorter).
void SetValueCells(std::vector<std::string>& row, const DescriptionCells& cells);
// Whether any value cell of the row holds more than blanks.
bool HasValueCells(const std::vector<std::string>& row);

// A description's cells in `format`: empty where the value is the default (u16, 1, 0).
DescriptionCells CellsInFormat(const ValueDescription& description, const NumberFormat& format);

// Gives every row that names a register 0..65535 the cells of that register's description in
// `values` (empty cells where it has none).
void FillValueCells(TextGrid& grid, const TableValues& values, const NumberFormat& format);

// The first used row whose value cells are refused (CheckDescription for the row's register), or
// that describes its register otherwise than an earlier row naming the same register.
struct ValueFault {
    int row = 0;  // data row, from 1
    DescriptionFault fault = DescriptionFault::None;
    DescriptionCells cells;  // the row's cells
    int earlierRow = 0;      // the row that describes the register otherwise; 0 for a fault
    std::uint16_t reg = 0;
};
// Rows whose register cell is not a register are left to FirstFault.
std::optional<ValueFault> FirstValueFault(const TextGrid& grid, const NumberFormat& format);

// The error box text: the table's "Error row " text, the row number, then what is wrong.
std::string ValueFaultMessage(const UiTextTable& texts, AccessTable table, const ValueFault& fault);

// The descriptions of the used rows, by register (where FirstValueFault finds nothing); the
// default descriptions are left out.
TableValues ValuesFromGrid(const TextGrid& grid, const NumberFormat& format);

// Both tables' descriptions.
ValueTable ValuesFromGrids(const TextGrid& read, const TextGrid& write, const NumberFormat& format);

}  // namespace tessel::project
