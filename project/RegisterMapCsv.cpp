// The register map as CSV text, the form spreadsheets read and write: splitting, quoting, layout.
#include "project/RegisterMapCsv.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/AsciiText.h"

namespace tessel::project {
namespace {

constexpr std::array<std::string_view, 5> kHeaderNames = {"table", "address", "profibus_high",
                                                          "profibus_low", "mnemonic"};
constexpr std::string_view kRead = "read";
constexpr std::string_view kWrite = "write";
constexpr std::size_t kRowFields = kHeaderNames.size();

bool SameWord(std::string_view text, std::string_view word) {
    text = platform::TrimBlanks(text);
    return std::equal(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

// Length of the line end at `i` (CR LF, LF or CR), 0 when there is none.
std::size_t LineEndAt(std::string_view text, std::size_t i) {
    if (text[i] == '\n') return 1;
    if (text[i] != '\r') return 0;
    return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
}

// Drops the empty fields past the fifth.
void DropTrailingEmpty(std::vector<std::string>& fields) {
    while (fields.size() > kRowFields && fields.back().empty()) fields.pop_back();
}

bool IsHeader(std::vector<std::string> fields) {
    DropTrailingEmpty(fields);
    if (fields.size() != kRowFields) return false;
    for (std::size_t i = 0; i < kRowFields; ++i) {
        if (!SameWord(fields[i], kHeaderNames[i])) return false;
    }
    return true;
}

// The separator that makes the first line the header, if any.
std::optional<char> HeaderSeparator(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() && LineEndAt(text, end) == 0) ++end;
    for (char separator : {',', ';', '\t'}) {
        const CsvSplit header = SplitCsv(text.substr(0, end), separator);
        if (header.records.size() == 1 && IsHeader(header.records[0].fields)) return separator;
    }
    return std::nullopt;
}

SdoRow RowFromFields(std::vector<std::string> fields, char separator) {
    DropTrailingEmpty(fields);
    fields.resize(std::max(fields.size(), kRowFields));
    std::string mnemonic = fields[4];
    for (std::size_t i = kRowFields; i < fields.size(); ++i) {
        mnemonic += separator;
        mnemonic += fields[i];
    }
    return {fields[1], fields[2], fields[3], mnemonic};
}

void SetFault(MapCsvContent& content, MapCsvFault fault, int line) {
    content.fault = fault;
    content.faultLine = line;
}

}  // namespace

CsvSplit SplitCsv(std::string_view text, char separator) {
    CsvSplit split;
    int line = 1;
    CsvRecord record{line, {}};
    std::string field;
    bool quoted = false;    // the current field began with a quote
    bool inQuotes = false;  // inside that quote now
    int quoteLine = 0;
    const auto endField = [&] {
        record.fields.push_back(std::move(field));
        field.clear();
        quoted = false;
    };
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (const std::size_t lineEnd = LineEndAt(text, i)) {
            if (inQuotes) {
                field.append(text.substr(i, lineEnd));
            } else {
                endField();
                split.records.push_back(std::move(record));
                record = {line + 1, {}};
            }
            ++line;
            i += lineEnd;
            continue;
        }
        if (inQuotes && c == '"') {
            const bool doubled = i + 1 < text.size() && text[i + 1] == '"';
            if (doubled) field += '"';
            inQuotes = doubled;
            i += doubled ? 2 : 1;
            continue;
        }
        if (!inQuotes && c == '"' && field.empty() && !quoted) {
            quoted = inQuotes = true;
            quoteLine = line;
        } else if (!inQuotes && c == separator) {
            endField();
        } else {
            field += c;
        }
        ++i;
    }
    if (inQuotes) {
        split.unclosedQuoteLine = quoteLine;
        return split;
    }
    if (!record.fields.empty() || !field.empty() || quoted) {
        endField();
        split.records.push_back(std::move(record));
    }
    return split;
}

std::string CsvField(std::string_view field, char separator) {
    const bool quote =
        field.find_first_of(std::string{separator, '"', '\r', '\n'}) != std::string_view::npos;
    if (!quote) return std::string(field);
    std::string out = "\"";
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string CsvLine(const std::vector<std::string>& fields, char separator) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += separator;
        line += CsvField(fields[i], separator);
    }
    return line;
}

std::string MapToCsv(const SdoMap& map, const CsvStyle& style) {
    std::string text = style.byteOrderMark ? std::string(kUtf8Mark) : std::string();
    text += CsvLine({kHeaderNames.begin(), kHeaderNames.end()}, style.separator) + "\r\n";
    for (const auto& [name, rows] : {std::pair{kRead, &map.in}, std::pair{kWrite, &map.out}}) {
        for (const SdoRow& r : *rows) {
            text +=
                CsvLine({std::string(name), r.Address, r.Add_Profi_Hi, r.Add_Profi_Lo, r.Mnemonic},
                        style.separator) +
                "\r\n";
        }
    }
    return text;
}

MapCsvContent ReadMapCsv(std::string_view utf8) {
    MapCsvContent content;
    const std::optional<char> separator = HeaderSeparator(utf8);
    if (!separator) {
        SetFault(content, MapCsvFault::NotHeader, 1);
        return content;
    }
    content.separator = *separator;
    CsvSplit split = SplitCsv(utf8, *separator);
    int rowsIn[2] = {0, 0};
    for (std::size_t k = 1; k < split.records.size(); ++k) {
        CsvRecord& record = split.records[k];
        const auto& fields = record.fields;
        if (std::all_of(fields.begin(), fields.end(),
                        [](const std::string& f) { return platform::TrimBlanks(f).empty(); }))
            continue;
        MapCsvTable table;
        if (SameWord(fields[0], kRead)) {
            table = MapCsvTable::Read;
        } else if (SameWord(fields[0], kWrite)) {
            table = MapCsvTable::Write;
        } else {
            SetFault(content, MapCsvFault::UnknownTable, record.line);
            return content;
        }
        SdoRow cells = RowFromFields(std::move(record.fields), *separator);
        if (platform::TrimBlanks(cells.Address).empty()) continue;  // not in use
        int& count = rowsIn[table == MapCsvTable::Read ? 0 : 1];
        if (count == static_cast<int>(kTableRows)) {
            SetFault(content, MapCsvFault::TooManyRows, record.line);
            content.faultTable = table;
            return content;
        }
        content.rows.push_back({record.line, table, ++count, std::move(cells)});
    }
    if (split.unclosedQuoteLine != 0) {
        SetFault(content, MapCsvFault::QuoteNotClosed, split.unclosedQuoteLine);
    }
    return content;
}

std::vector<SdoRow> RowsOf(const MapCsvContent& content, MapCsvTable table) {
    std::vector<SdoRow> rows;
    for (const MapCsvRow& row : content.rows) {
        if (row.table == table) rows.push_back(row.cells);
    }
    return rows;
}

}  // namespace tessel::project
