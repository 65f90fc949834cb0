// Register map CSV files in and out: the checks of Set Access applied to an imported file.
#include "project/RegisterMapTransfer.h"

#include <fstream>
#include <vector>

#include "localisation/FillText.h"
#include "localisation/TextDecoding.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace tessel::project {
namespace {

struct LineFault {
    int line = 0;
    std::string message;
};

std::string StructureMessage(const MapCsvContent& content, const UiTextTable& texts) {
    switch (content.fault) {
        case MapCsvFault::NotHeader:
            return texts[Text::CsvHeaderExpected];
        case MapCsvFault::UnknownTable:
            return texts[Text::CsvTableExpected];
        case MapCsvFault::QuoteNotClosed:
            return texts[Text::CsvQuoteNotClosed];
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

// The first row, in file order, that OK in Set Access would refuse.
std::optional<LineFault> FirstRangeFault(const MapCsvContent& content, const ByteBounds& bounds,
                                         const UiTextTable& texts) {
    for (const MapCsvRow& row : content.rows) {
        const bool read = row.table == MapCsvTable::Read;
        const std::int32_t bound = read ? bounds.in : bounds.out;
        const std::vector<std::string> cells = {row.cells.Address, row.cells.Add_Profi_Hi,
                                                row.cells.Add_Profi_Lo};
        const std::vector<int> columns = FaultyColumns(cells, bound);
        if (columns.empty()) continue;
        const AccessTable table = read ? AccessTable::Read : AccessTable::Write;
        return LineFault{
            row.line, FaultMessage(texts, table, CellFault{row.tableRow, columns.front()}, bound)};
    }
    return std::nullopt;
}

}  // namespace

MapImport ImportMapCsv(std::string_view fileBytes, const ByteBounds& bounds,
                       const UiTextTable& texts) {
    const MapCsvContent content = ReadMapCsv(DecodeTextFile(fileBytes));
    MapImport result;
    result.separator = content.separator;
    std::optional<LineFault> fault = FirstRangeFault(content, bounds, texts);
    if (!fault && content.fault != MapCsvFault::None) {
        fault = LineFault{content.faultLine, StructureMessage(content, texts)};
    }
    if (fault) {
        result.fault =
            FillText(texts[Text::CsvLineFault], {std::to_string(fault->line), fault->message});
        return result;
    }
    SdoMap map;
    map.in = RowsOf(content, MapCsvTable::Read);
    map.out = RowsOf(content, MapCsvTable::Write);
    map.inTotal = map.in.size();
    map.outTotal = map.out.size();
    result.map = std::move(map);
    return result;
}

std::string ReadMapCsvFile(const std::filesystem::path& file) {
    const std::string name = platform::PathToUtf8(file);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw platform::FileError("Cannot open \"" + name + "\".");
    // Read in pieces up to one byte past the cap, so a device or a pipe that never ends costs
    // no more than that.
    std::string bytes;
    char piece[64 * 1024];
    while (bytes.size() <= kMaxMapCsvBytes && in.read(piece, sizeof piece).gcount() > 0) {
        bytes.append(piece, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) throw platform::FileError("Cannot read \"" + name + "\".");
    if (bytes.size() > kMaxMapCsvBytes) {
        throw platform::FileError("The file \"" + name +
                                  "\" is larger than a register map CSV file can be (16 MiB).");
    }
    return bytes;
}

}  // namespace tessel::project
