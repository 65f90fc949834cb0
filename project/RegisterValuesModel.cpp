// Set Access's value descriptions without widgets: the five value columns of each row after the
// four of sdo.xml, their checks and the values.xml descriptions they make.
#include "project/RegisterValuesModel.h"

#include <map>

#include "localisation/FillText.h"
#include "platform/AsciiText.h"
#include "platform/IntConv.h"
#include "project/ValueTexts.h"

namespace tessel::project {
namespace {

// Moves value descriptions between grid rows and the tables kept by register, and checks them on
// the way. The register in a row's first cell ties the two together: rows without a valid one are
// skipped by the checks and the conversion, and get empty cells when a grid is filled. The member
// list here fixes which cell belongs to which grid column, for reading and writing alike, so its
// order must stay that of the columns. FirstValueFault should find nothing before ValuesFromGrid
// is called, because the conversion drops refused or conflicting descriptions silently.
constexpr std::string DescriptionCells::*kCells[kValueColumns] = {
    &DescriptionCells::type, &DescriptionCells::scale, &DescriptionCells::offset,
    &DescriptionCells::unit, &DescriptionCells::note};

// The register a used row names; none for an unused row or one that names none.
std::optional<std::uint16_t> RegisterOf(const std::vector<std::string>& row) {
    if (!IsUsedRow(row)) return std::nullopt;
    const auto value = platform::ParseInt(row[0]);
    // The range is tested before the cast, as 65536 would otherwise wrap round to register 0.
    if (!value || *value < 0 || *value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(*value);
}

// A number in `format`, from its text with a point.
std::string InFormat(std::string text, const NumberFormat& format) {
    // Expects a number written with a point and no grouping: "0.5" becomes "0,5" when the decimal
    // mark is a comma.
    for (char& c : text)
        if (c == '.') c = format.decimalMark;
    return text;
}

}  // namespace

DescriptionCells ValueCellsOf(const std::vector<std::string>& row) {
    DescriptionCells cells;
    for (int i = 0; i < kValueColumns; ++i) {
        const auto column = static_cast<std::size_t>(kAccessColumns + i);
        if (column < row.size()) cells.*kCells[i] = row[column];
    }
    return cells;
}

void SetValueCells(std::vector<std::string>& row, const DescriptionCells& cells) {
    // Only grows the row; a longer one keeps its further cells.
    if (row.size() < static_cast<std::size_t>(kGridColumns)) row.resize(kGridColumns);
    for (int i = 0; i < kValueColumns; ++i)
        row[static_cast<std::size_t>(kAccessColumns + i)] = cells.*kCells[i];
}

bool HasValueCells(const std::vector<std::string>& row) {
    const DescriptionCells cells = ValueCellsOf(row);
    for (const auto cell : kCells)
        if (!platform::TrimBlanks(cells.*cell).empty()) return true;
    return false;
}

DescriptionCells CellsInFormat(const ValueDescription& description, const NumberFormat& format) {
    DescriptionCells cells = CellsOf(description);
    // Only scale and offset are converted. A point in the unit or the note is plain text and must
    // stay.
    cells.scale = InFormat(cells.scale, format);
    cells.offset = InFormat(cells.offset, format);
    return cells;
}

void FillValueCells(TextGrid& grid, const TableValues& values, const NumberFormat& format) {
    for (auto& row : grid) {
        const auto reg = RegisterOf(row);
        // Writes to every row, so value cells left in a row without a register are cleared as
        // well.
        SetValueCells(
            row, reg ? CellsInFormat(DescriptionOf(values, *reg), format) : DescriptionCells{});
    }
}

std::optional<ValueFault> FirstValueFault(const TextGrid& grid, const NumberFormat& format) {
    std::map<std::uint16_t, std::pair<int, ValueDescription>> described;  // first row, its own
    for (std::size_t r = 0; r < grid.size(); ++r) {
        const auto reg = RegisterOf(grid[r]);
        if (!reg) continue;
        const int row = static_cast<int>(r) + 1;
        const DescriptionCells cells = ValueCellsOf(grid[r]);
        const CheckedDescription checked = CheckDescription(cells, *reg, format.decimalMark);
        // A refused description is reported before any comparison, with earlierRow 0, so the map
        // holds accepted descriptions only.
        if (!checked.description) return ValueFault{row, checked.fault, cells, 0, *reg};
        // try_emplace keeps the first row of a register, and later rows are compared with that
        // one. If rows 3 and 8 both name register 100 with different descriptions, the fault has
        // row 8 and earlierRow 3. The descriptions are compared, not the cell texts.
        const auto [earlier, first] = described.try_emplace(*reg, row, *checked.description);
        if (!first && earlier->second.second != *checked.description)
            return ValueFault{row, DescriptionFault::None, cells, earlier->second.first, *reg};
    }
    return std::nullopt;
}

std::string ValueFaultMessage(const UiTextTable& texts, AccessTable table,
                              const ValueFault& fault) {
    std::string text =
        texts[table == AccessTable::Read ? Text::ReadErrorRow : Text::WriteErrorRow] +
        std::to_string(fault.row);
    // Data rows count from 1, so 0 can stand for a fault within the row itself. For a conflict,
    // the fault field is None and has nothing to tell.
    if (fault.earlierRow != 0) {
        return text + FillText(texts[Text::DescriptionConflict],
                               {std::to_string(fault.reg), std::to_string(fault.earlierRow)});
    }
    return text + DescriptionFaultText(fault.fault, fault.cells, texts);
}

TableValues ValuesFromGrid(const TextGrid& grid, const NumberFormat& format) {
    TableValues values;
    for (const auto& row : grid) {
        const auto reg = RegisterOf(row);
        if (!reg) continue;
        const CheckedDescription checked =
            CheckDescription(ValueCellsOf(row), *reg, format.decimalMark);
        // A default description needs no entry. For a register named twice, the first entry stays.
        if (checked.description && !checked.description->IsDefault())
            values.try_emplace(*reg, *checked.description);
    }
    return values;
}

ValueTable ValuesFromGrids(const TextGrid& read, const TextGrid& write,
                           const NumberFormat& format) {
    return {ValuesFromGrid(read, format), ValuesFromGrid(write, format)};
}

}  // namespace tessel::project
