// Register map CSV files in and out: the checks of Set Access applied to an imported file.
#include "project/RegisterMapTransfer.h"

#include <algorithm>
#include <vector>

#include "localisation/FillText.h"
#include "localisation/TextDecoding.h"
#include "platform/AtomicFile.h"
#include "platform/InputFile.h"
#include "platform/Paths.h"
#include "project/RegisterValuesModel.h"

namespace tessel::project {
namespace {

// Turns the bytes of a register map CSV file into either a complete map or one fault message.
// ImportMapCsv drives the work: it decodes the bytes, has them split into rows, then looks for
// faults in the rows, in the value columns and in the file's structure. The checks hand back a CSV
// line with their message, so that faults found by separate passes can be compared by line and
// only one reported. Value columns are laid out as a grid first, because the grid functions of Set
// Access check and convert them. The map and the descriptions are filled in only after no fault
// was found.
struct LineFault {
    int line = 0;
    std::string message;
};

// Gives the message without its line number, which Refused adds. The None case yields an empty
// text, and ImportMapCsv does not ask for it.
std::string StructureMessage(const MapCsvContent& content, const UiTextTable& texts) {
    switch (content.fault) {
        case MapCsvFault::NotHeader:
            return texts[Text::CsvHeaderExpected];
        case MapCsvFault::UnknownTable:
            return texts[Text::CsvTableExpected];
        case MapCsvFault::QuoteNotClosed:
            return texts[Text::CsvQuoteNotClosed];
        case MapCsvFault::TooManyFields:
            return FillText(texts[Text::CsvTooManyFields], {std::to_string(content.faultFields)});
        case MapCsvFault::TooManyRows:
            return FillText(
                texts[Text::CsvTooManyRows],
                {texts[content.faultTable == MapCsvTable::Read ? Text::ModbusReadTab
                                                               : Text::ModbusWriteTab]});
        case MapCsvFault::None:
            break;
    }
    return {};
}

// "100.0", "2,5", "1e3": a number, but not a whole one.
bool IsDecimalNumber(std::string_view text) {
    // One leading sign is skipped; a second one falls through to the last branch and makes the
    // text no number.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    // Both flags are needed at the end: "." has a point but no digit, and "12" has digits but no
    // point, so neither counts as a decimal number.
    bool digit = false, point = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if ((c == '.' || c == ',') && !point) {
            // Point and comma share one flag, so "1,000.5" is not taken for a decimal number: its
            // second mark ends in the last branch.
            point = true;
        } else if ((c == 'e' || c == 'E') && digit && i + 1 < text.size()) {
            // An exponent decides the result at once, with or without a point before it. "1e3" and
            // "1e+3" are accepted; "1e+" leaves nothing after the sign and "1e2.5" has a character
            // that is no digit, so both are turned down.
            std::string_view exponent = text.substr(i + 1);
            if (exponent.front() == '+' || exponent.front() == '-') exponent.remove_prefix(1);
            return !exponent.empty() &&
                   exponent.find_first_not_of("0123456789") == std::string_view::npos;
        } else {
            return false;
        }
    }
    return digit && point;
}

// Words the fault of one cell, with column counted from 1. The number in the text is the row
// within its table, not the CSV line, which travels separately in LineFault.
std::string RowFaultMessage(const UiTextTable& texts, const MapCsvRow& row, int column,
                            std::int32_t bound) {
    const bool read = row.table == MapCsvTable::Read;
    const AccessTable table = read ? AccessTable::Read : AccessTable::Write;
    const std::string cells[] = {row.cells.Address, row.cells.Add_Profi_Hi, row.cells.Add_Profi_Lo};
    // The column test must come first: cells has three entries, and a fault in column 4, the
    // mnemonic, would read past its end. A register typed as "100.0" gets the more exact text
    // here, while "abc" goes on to FaultMessage.
    if (column <= 3 && IsDecimalNumber(cells[column - 1])) {
        static constexpr Text kReadNames[] = {Text::ReadColumnRegister, Text::ReadColumnHigh,
                                              Text::ReadColumnLow};
        static constexpr Text kWriteNames[] = {Text::WriteColumnRegister, Text::WriteColumnHigh,
                                               Text::WriteColumnLow};
        const Text name = (read ? kReadNames : kWriteNames)[column - 1];
        return texts[read ? Text::ReadErrorRow : Text::WriteErrorRow] +
               std::to_string(row.tableRow) +
               FillText(texts[Text::NotWholeNumber], {texts[name], cells[column - 1]});
    }
    return FaultMessage(texts, table, CellFault{row.tableRow, column}, bound);
}

// The first row, in file order, that OK in Set Access would refuse.
std::optional<LineFault> FirstRowFault(const MapCsvContent& content, const ByteBounds& bounds,
                                       const UiTextTable& texts) {
    for (const MapCsvRow& row : content.rows) {
        // The bound applies to the two PROFIBUS columns and differs between the tables, so it is
        // chosen anew for each row.
        const std::int32_t bound = row.table == MapCsvTable::Read ? bounds.in : bounds.out;
        // The order matters: FaultyColumns reports positions in this list, and RowFaultMessage
        // uses them to pick the cell and the column name.
        const std::vector<std::string> cells = {row.cells.Address, row.cells.Add_Profi_Hi,
                                                row.cells.Add_Profi_Lo, row.cells.Mnemonic};
        const std::vector<int> columns = FaultyColumns(cells, bound);
        if (columns.empty()) continue;
        // The columns come in ascending order, so the front one is the leftmost faulty cell of the
        // row.
        return LineFault{row.line, RowFaultMessage(texts, row, columns.front(), bound)};
    }
    return std::nullopt;
}

// The rows of one table as Set Access's grid, with their value cells.
TextGrid GridOf(const MapCsvContent& content, MapCsvTable table) {
    // GridFromRows puts the nth row of the table in data row n. The loop below adds the value
    // cells by tableRow, so both must count the table's rows alike, or a description would land
    // beside another register.
    TextGrid grid = GridFromRows(RowsOf(content, table));
    for (const MapCsvRow& row : content.rows) {
        // GridFromRows keeps at most kAccessRows rows, so a higher tableRow has no grid row to
        // write to.
        if (row.table == table && row.tableRow <= kAccessRows)
            SetValueCells(grid[static_cast<std::size_t>(row.tableRow - 1)], row.value);
    }
    return grid;
}

// The first row, in file order, whose value columns OK in Set Access would refuse.
std::optional<LineFault> FirstValueColumnFault(const MapCsvContent& content,
                                               const UiTextTable& texts) {
    if (!content.HasValueColumns()) return std::nullopt;
    std::optional<LineFault> first;
    // The tables are checked apart, so one register may be described differently in Read and Write
    // without a conflict.
    for (const MapCsvTable table : {MapCsvTable::Read, MapCsvTable::Write}) {
        const auto fault = FirstValueFault(GridOf(content, table), NumberFormat{});
        if (!fault) continue;
        // Leads from the grid row back to its CSV line. The result is used without a test for end,
        // which relies on FirstValueFault reporting only rows that name a register, and GridOf
        // fills those from content.rows.
        const auto row = std::find_if(content.rows.begin(), content.rows.end(), [&](const auto& r) {
            return r.table == table && r.tableRow == fault->row;
        });
        const AccessTable kind =
            table == MapCsvTable::Read ? AccessTable::Read : AccessTable::Write;
        if (!first || row->line < first->line)
            first = LineFault{row->line, ValueFaultMessage(texts, kind, *fault)};
    }
    return first;
}

// Leaves map without a value, which is what marks the import as refused.
MapImport Refused(int line, const std::string& message, const UiTextTable& texts) {
    MapImport result;
    result.fault = FillText(texts[Text::CsvLineFault], {std::to_string(line), message});
    return result;
}

}  // namespace

MapImport ImportMapCsv(std::string_view fileBytes, const ByteBounds& bounds,
                       const UiTextTable& texts) {
    const StrictDecoding decoded = DecodeTextStrictly(fileBytes);
    if (!decoded.complete) {
        // The text decoded so far ends where decoding stopped, so the line at its end is the one
        // to name. Nothing of that text is parsed.
        return Refused(LineAtEnd(decoded.Text()), texts[Text::CsvNotOneEncoding], texts);
    }
    const MapCsvContent content = ReadMapCsv(decoded.Text());
    std::optional<LineFault> fault = FirstRowFault(content, bounds, texts);
    if (const auto valueFault = FirstValueColumnFault(content, texts);
        valueFault && (!fault || valueFault->line < fault->line)) {
        fault = valueFault;
    }
    // A structural fault counts only when the rows that were read have no fault of their own.
    if (!fault && content.fault != MapCsvFault::None) {
        fault = LineFault{content.faultLine, StructureMessage(content, texts)};
    }
    if (fault) return Refused(fault->line, fault->message, texts);
    MapImport result;
    result.separator = content.separator;
    result.unusedRowLines = content.unusedRowLines;
    SdoMap map;
    map.in = RowsOf(content, MapCsvTable::Read);
    map.out = RowsOf(content, MapCsvTable::Write);
    // The totals equal the row counts because the map holds the whole import; no rows were cut
    // off.
    map.inTotal = map.in.size();
    map.outTotal = map.out.size();
    result.map = std::move(map);
    // Without value columns, values stays unset. With the columns present but all descriptions
    // default, it is set and holds empty tables, so the two cases can be told apart. The number
    // format must be the one used for the check above, since ValuesFromGrids skips a description
    // it cannot accept without reporting it.
    if (content.HasValueColumns()) {
        result.values = ValuesFromGrids(GridOf(content, MapCsvTable::Read),
                                        GridOf(content, MapCsvTable::Write), NumberFormat{});
    }
    return result;
}

std::string UnusedRowsWarning(const MapImport& imported, const UiTextTable& texts) {
    const std::vector<int>& lines = imported.unusedRowLines;
    if (lines.empty()) return {};
    // A long list names the first lines; the count says how many there are.
    constexpr std::size_t kLinesNamed = 10;
    std::string named;
    for (std::size_t i = 0; i < std::min(lines.size(), kLinesNamed); ++i) {
        named += (i == 0 ? "" : ", ") + std::to_string(lines[i]);
    }
    // Exactly ten lines are listed in full; with twelve, the first ten are named, followed by the
    // dots, and the count says 12.
    if (lines.size() > kLinesNamed) named += ", ...";
    return FillText(texts[Text::CsvUnusedRows], {std::to_string(lines.size()), named});
}

std::string ReadMapCsvFile(const std::filesystem::path& file) {
    return platform::ReadInputFile(file, kMaxMapCsvBytes);
}

}  // namespace tessel::project
