// The manifest of tessel-cli provision: one device per line.
#include "tools/tessel-cli/Manifest.h"

#include <algorithm>
#include <array>

#include "localisation/TextDecoding.h"
#include "localisation/UiTexts.h"
#include "platform/AsciiText.h"
#include "project/RegisterMapCsv.h"

namespace tessel::cli {
namespace {

struct NamedColumn {
    ManifestColumn column;
    std::string_view name;
};
constexpr std::array<NamedColumn, 8> kColumns = {{
    {ManifestColumn::Port, "port"},
    {ManifestColumn::Name, "name"},
    {ManifestColumn::Template, "template"},
    {ManifestColumn::Ip, "ip"},
    {ManifestColumn::Subnet, "subnet"},
    {ManifestColumn::Gateway, "gateway"},
    {ManifestColumn::ModbusPort, "modbus_port"},
    {ManifestColumn::ProfibusAddress, "profibus_address"},
}};

std::optional<ManifestColumn> ColumnNamed(std::string_view name) {
    const std::string upper = platform::UpperAscii(platform::TrimBlanks(name));
    for (const NamedColumn& known : kColumns) {
        if (platform::UpperAscii(known.name) == upper) return known.column;
    }
    return std::nullopt;
}

std::string KnownColumns() {
    std::string names;
    for (const NamedColumn& known : kColumns)
        names += (names.empty() ? "" : ",") + std::string(known.name);
    return names;
}

std::string Cell(const std::string& field) {
    return std::string(platform::TrimBlanks(project::FromSpreadsheetText(field)));
}

// The separator in which the first line names all three required columns.
std::optional<char> HeaderSeparator(std::string_view body) {
    for (char separator : {',', ';', '\t'}) {
        project::CsvReader reader(body, separator, kColumns.size() * 2);
        project::CsvRecord header;
        if (!reader.Next(header)) return std::nullopt;
        const auto names = [&](ManifestColumn wanted) {
            return std::any_of(header.fields.begin(), header.fields.end(),
                               [&](const std::string& f) { return ColumnNamed(f) == wanted; });
        };
        if (names(ManifestColumn::Port) && names(ManifestColumn::Name) &&
            names(ManifestColumn::Template))
            return separator;
    }
    return std::nullopt;
}

// The column of each header field, refusing unknown and repeated names.
std::vector<ManifestColumn> HeaderColumns(const project::CsvRecord& header, int line,
                                          const std::string& fileName) {
    std::vector<ManifestColumn> columns;
    for (std::size_t i = 0; i < header.usedFields; ++i) {
        const std::string place =
            fileName + " line " + std::to_string(line) + ", column " + std::to_string(i + 1);
        const auto column = ColumnNamed(Cell(header.fields[i]));
        if (!column) {
            throw ManifestError(place + ": \"" + Cell(header.fields[i]) +
                                "\" is no column of a manifest; the columns are " + KnownColumns() +
                                ".");
        }
        if (std::find(columns.begin(), columns.end(), *column) != columns.end())
            throw ManifestError(place + ": the column " + std::string(ColumnName(*column)) +
                                " is named twice.");
        columns.push_back(*column);
    }
    return columns;
}

ManifestLine LineOf(const project::CsvRecord& record, int line,
                    const std::vector<ManifestColumn>& columns, const std::string& fileName) {
    if (record.usedFields > columns.size()) {
        throw ManifestError(fileName + " line " + std::to_string(line) + ": " +
                            std::to_string(record.usedFields) + " fields, the header names " +
                            std::to_string(columns.size()) + ".");
    }
    ManifestLine result;
    result.line = line;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        ManifestCell cell{i < record.fields.size() ? Cell(record.fields[i]) : std::string(), line,
                          static_cast<int>(i + 1)};
        switch (columns[i]) {
            case ManifestColumn::Port:
                result.port = std::move(cell);
                break;
            case ManifestColumn::Name:
                result.name = std::move(cell);
                break;
            case ManifestColumn::Template:
                result.templateDir = std::move(cell);
                break;
            default:
                result.values.emplace_back(columns[i], std::move(cell));
        }
    }
    for (const auto& [column, cell] : {std::pair{ManifestColumn::Port, &result.port},
                                       std::pair{ManifestColumn::Name, &result.name},
                                       std::pair{ManifestColumn::Template, &result.templateDir}}) {
        if (cell->text.empty())
            throw ManifestError(CellPlace(fileName, *cell, ColumnName(column)) + ": empty; every " +
                                "line names its port, its name and its template.");
    }
    return result;
}

}  // namespace

std::string_view ColumnName(ManifestColumn column) {
    for (const NamedColumn& known : kColumns) {
        if (known.column == column) return known.name;
    }
    return {};
}

std::string CellPlace(const std::string& fileName, const ManifestCell& cell,
                      std::string_view column) {
    return fileName + " line " + std::to_string(cell.line) + ", column " +
           std::to_string(cell.column) + " (" + std::string(column) + ")";
}

std::vector<ManifestLine> ReadManifest(std::string_view fileBytes, const std::string& fileName) {
    const StrictDecoding decoded = DecodeTextStrictly(fileBytes);
    if (!decoded.complete) {
        throw ManifestError(fileName + " line " +
                            std::to_string(project::LineAtEnd(decoded.Text())) + ": " +
                            BuiltInTexts()[Text::CsvNotOneEncoding] + ".");
    }
    const project::CsvHeaderStart start = project::FindCsvHeader(decoded.Text());
    const std::optional<char> separator =
        start.namedSeparator ? start.namedSeparator : HeaderSeparator(start.fromHeader);
    if (!separator) {
        throw ManifestError(fileName + " line " + std::to_string(start.headerLine) +
                            ": the header must name the columns port, name and template (and "
                            "any of ip, subnet, gateway, modbus_port, profibus_address).");
    }
    const project::CsvSplit split = project::SplitCsv(start.fromHeader, *separator);
    if (split.unclosedQuoteLine != 0) {
        throw ManifestError(fileName + " line " +
                            std::to_string(split.unclosedQuoteLine + start.headerLine - 1) +
                            ": a quoted field is never closed.");
    }
    if (split.records.empty()) throw ManifestError(fileName + " is empty.");
    const std::vector<ManifestColumn> columns =
        HeaderColumns(split.records.front(), start.headerLine, fileName);
    std::vector<ManifestLine> lines;
    for (std::size_t i = 1; i < split.records.size(); ++i) {
        const project::CsvRecord& record = split.records[i];
        if (record.usedFields == 0 ||
            std::all_of(record.fields.begin(), record.fields.end(),
                        [](const std::string& f) { return Cell(f).empty(); }))
            continue;
        lines.push_back(LineOf(record, record.line + start.headerLine - 1, columns, fileName));
    }
    if (lines.empty())
        throw ManifestError(fileName + " names no device: it holds the header only.");
    return lines;
}

}  // namespace tessel::cli
