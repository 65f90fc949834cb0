// The register map as CSV text, the form spreadsheets read and write: splitting, quoting, layout.
#include "project/RegisterMapCsv.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/AsciiText.h"
#include "platform/IntConv.h"

namespace tessel::project {
namespace {

constexpr std::array<std::string_view, 10> kHeaderNames = {
    "table", "address", "profibus_high", "profibus_low", "mnemonic",
    "type",  "scale",   "offset",        "unit",         "note"};
constexpr std::string_view kRead = "read";
constexpr std::string_view kWrite = "write";
constexpr std::size_t kRowFields = 5;  // without the value columns
// Headers with the value columns: through unit, or through note.
constexpr std::size_t kValueHeaders[] = {9, 10};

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

constexpr std::string_view kFormulaStarts = "=+-@\t\r";
constexpr char kTextMark = '\'';

// The header's number of names (5, 9 or 10); 0 when the record is not the header.
std::size_t HeaderFields(const CsvRecord& record) {
    const std::size_t used = record.usedFields;
    if (used != kRowFields && used != kValueHeaders[0] && used != kValueHeaders[1]) return 0;
    for (std::size_t i = 0; i < used; ++i) {
        if (!SameWord(record.fields[i], kHeaderNames[i])) return 0;
    }
    return used;
}

// The first line of the text, without its line end.
std::string_view FirstLine(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() && LineEndAt(text, end) == 0) ++end;
    return text.substr(0, end);
}

// The separator that a line "sep=;" names: "sep=" in any case, one separator, and then nothing
// but more of that separator and blanks; a spreadsheet that took the line for a cell writes it
// back quoted ("sep=;") and may pad the row with separators.
std::optional<char> NamedSeparator(std::string_view line) {
    const bool quoted = line.starts_with('"');
    if (quoted) line.remove_prefix(1);
    if (line.size() < 5 || !SameWord(line.substr(0, 4), "sep=")) return std::nullopt;
    const char separator = line[4];
    if (separator != ',' && separator != ';' && separator != '\t') return std::nullopt;
    line.remove_prefix(5);
    if (quoted) {
        if (!line.starts_with('"')) return std::nullopt;
        line.remove_prefix(1);
    }
    for (char c : line) {
        if (c != separator && c != ' ') return std::nullopt;
    }
    return separator;
}

// The names `line` read with `separator` holds when it is the header, 0 when it is not. Empty
// and blank fields at its end do not count, and what remains is no longer than the names with a
// few blanks and quotes: a first line of a million separators is not read through three times.
std::size_t HeaderLineFields(std::string_view line, char separator) {
    constexpr std::size_t kLongestHeader = 300;
    while (!line.empty() && (line.back() == separator || platform::IsBlank(line.back())))
        line.remove_suffix(1);
    if (line.size() > kLongestHeader) return 0;
    CsvReader reader(line, separator, kHeaderNames.size() + 1);
    CsvRecord record;
    return reader.Next(record) ? HeaderFields(record) : 0;
}

// The separator that makes the first line the header, if any.
std::optional<char> HeaderSeparator(std::string_view line) {
    for (char separator : {',', ';', '\t'}) {
        if (HeaderLineFields(line, separator) != 0) return separator;
    }
    return std::nullopt;
}

std::string Trimmed(const std::string& field) {
    return std::string(platform::TrimBlanks(FromSpreadsheetText(field)));
}

std::string AsItStands(const std::string& field) {
    return std::string(FromSpreadsheetText(field));
}

// The cells of a row: the apostrophe of a text cell removed, the numbers without blanks around
// them, the mnemonic as it stands.
SdoRow RowFromFields(std::vector<std::string>& fields) {
    fields.resize(kHeaderNames.size());
    return {Trimmed(fields[1]), Trimmed(fields[2]), Trimmed(fields[3]), AsItStands(fields[4])};
}

// The value columns of a row (after RowFromFields): type, scale and offset trimmed, unit and
// note as they stand.
DescriptionCells ValueFromFields(const std::vector<std::string>& fields) {
    return {Trimmed(fields[5]), Trimmed(fields[6]), Trimmed(fields[7]), AsItStands(fields[8]),
            AsItStands(fields[9])};
}

void SetFault(MapCsvContent& content, MapCsvFault fault, int line) {
    content.fault = fault;
    content.faultLine = line;
}

std::optional<MapCsvTable> TableNamed(std::string_view name) {
    if (SameWord(name, kRead)) return MapCsvTable::Read;
    if (SameWord(name, kWrite)) return MapCsvTable::Write;
    return std::nullopt;
}

// The rows after the header line, the first line of `body`, which is line `headerLine` of the
// file. Blank lines cost a pass over their bytes and nothing else, however many there are.
void ReadRows(std::string_view body, int headerLine, MapCsvContent& content) {
    CsvReader reader(body, content.separator, content.headerFields);
    CsvRecord record;
    reader.Next(record);  // the header
    int rowsIn[2] = {0, 0};
    for (reader.SkipEmptyLines(); reader.Next(record); reader.SkipEmptyLines()) {
        const int line = record.line + headerLine - 1;
        if (record.usedFields == 0) continue;
        if (record.usedFields > content.headerFields) {
            SetFault(content, MapCsvFault::TooManyFields, line);
            content.faultFields = record.usedFields;
            return;
        }
        const std::optional<MapCsvTable> table = TableNamed(FromSpreadsheetText(record.fields[0]));
        if (!table) {
            SetFault(content, MapCsvFault::UnknownTable, line);
            return;
        }
        SdoRow cells = RowFromFields(record.fields);
        const DescriptionCells value =
            content.HasValueColumns() ? ValueFromFields(record.fields) : DescriptionCells{};
        if (cells.Address.empty()) {
            content.unusedRowLines.push_back(line);
            continue;
        }
        int& count = rowsIn[*table == MapCsvTable::Read ? 0 : 1];
        if (count == static_cast<int>(kTableRows)) {
            SetFault(content, MapCsvFault::TooManyRows, line);
            content.faultTable = *table;
            return;
        }
        content.rows.push_back({line, *table, ++count, std::move(cells), value});
    }
    if (reader.UnclosedQuoteLine() != 0) {
        SetFault(content, MapCsvFault::QuoteNotClosed, reader.UnclosedQuoteLine() + headerLine - 1);
    }
}

}  // namespace

// The fields of one record as the reader finds them: the first few kept, all counted.
class CsvReader::RecordBuilder {
  public:
    RecordBuilder(CsvRecord& record, std::size_t keptFields)
        : record_(record), keptFields_(keptFields) {
        record_.fields.clear();
        record_.usedFields = 0;
        if (Keeping()) record_.fields.emplace_back();
    }
    void Add(std::string_view part) {
        if (Keeping()) record_.fields.back().append(part);
        if (blank_) blank_ = std::all_of(part.begin(), part.end(), platform::IsBlank);
    }
    void EndField(bool another) {
        ++fields_;
        if (!blank_) record_.usedFields = fields_;
        blank_ = true;
        if (another && Keeping()) record_.fields.emplace_back();
    }

  private:
    bool Keeping() const { return fields_ < keptFields_; }
    CsvRecord& record_;
    std::size_t keptFields_;
    std::size_t fields_ = 0;
    bool blank_ = true;  // the current field holds only blanks so far
};

int LineAtEnd(std::string_view text) {
    int line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++line;
    }
    return line;
}

void CsvReader::SkipEmptyLines() {
    while (pos_ < text_.size()) {
        const std::size_t lineEnd = LineEndAt(text_, pos_);
        if (lineEnd == 0) return;
        pos_ += lineEnd;
        ++line_;
    }
}

std::size_t CsvReader::PlainRunEnd(std::size_t from) const {
    while (from < text_.size()) {
        const char c = text_[from];
        if (c == separator_ || c == '"' || c == '\r' || c == '\n') break;
        ++from;
    }
    return from;
}

bool CsvReader::Next(CsvRecord& record) {
    if (pos_ >= text_.size()) return false;
    record.line = line_;
    RecordBuilder fields(record, keptFields_);
    bool started = false;  // the current field has had a character or its opening quote
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (const std::size_t lineEnd = LineEndAt(text_, pos_)) {
            ++line_;
            pos_ += lineEnd;
            fields.EndField(false);
            return true;
        }
        if (c == separator_) {
            fields.EndField(true);
            started = false;
            ++pos_;
        } else if (c == '"' && !started) {
            started = true;
            if (!ReadQuoted(fields)) return false;
        } else {
            // A quote inside an unquoted field is a character like any other.
            const std::size_t end = std::max(PlainRunEnd(pos_ + 1), pos_ + 1);
            fields.Add(text_.substr(pos_, end - pos_));
            started = true;
            pos_ = end;
        }
    }
    fields.EndField(false);
    return true;
}

bool CsvReader::ReadQuoted(RecordBuilder& fields) {
    const int openedOn = line_;
    ++pos_;  // the opening quote
    while (true) {
        const std::size_t quote = text_.find('"', pos_);
        const std::string_view part = text_.substr(pos_, quote - pos_);
        fields.Add(part);
        line_ += LineAtEnd(part) - 1;
        if (quote == std::string_view::npos) {
            pos_ = text_.size();
            unclosedQuoteLine_ = openedOn;
            return false;
        }
        const bool doubled = quote + 1 < text_.size() && text_[quote + 1] == '"';
        pos_ = quote + (doubled ? 2 : 1);
        if (!doubled) return true;
        fields.Add("\"");
    }
}

CsvSplit SplitCsv(std::string_view text, char separator) {
    CsvSplit split;
    CsvReader reader(text, separator);
    CsvRecord record;
    while (reader.Next(record)) split.records.push_back(record);
    split.unclosedQuoteLine = reader.UnclosedQuoteLine();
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
        line += CsvField(AsSpreadsheetText(fields[i]), separator);
    }
    return line;
}

std::string AsSpreadsheetText(std::string_view cell) {
    const bool mark =
        !cell.empty() &&
        (kFormulaStarts.find(cell.front()) != std::string_view::npos || cell.front() == kTextMark);
    return mark ? kTextMark + std::string(cell) : std::string(cell);
}

std::string_view FromSpreadsheetText(std::string_view field) {
    const bool marked =
        field.size() >= 2 && field[0] == kTextMark &&
        (kFormulaStarts.find(field[1]) != std::string_view::npos || field[1] == kTextMark);
    return marked ? field.substr(1) : field;
}

std::string MapToCsv(const SdoMap& map, const CsvStyle& style, const ValueTable& values) {
    const TableValues* described[] = {&values.read, &values.write};
    const auto registerOf = [](const SdoRow& row) -> std::optional<std::uint16_t> {
        const auto reg = platform::ParseInt(row.Address);
        if (!reg || *reg < 0 || *reg > 65535) return std::nullopt;
        return static_cast<std::uint16_t>(*reg);
    };
    // The value columns only where some row of the map has a description.
    bool withValues = false;
    for (int t = 0; t < 2 && !withValues; ++t) {
        for (const SdoRow& row : t == 0 ? map.in : map.out) {
            const auto reg = registerOf(row);
            if (reg && !DescriptionOf(*described[t], *reg).IsDefault()) withValues = true;
        }
    }
    const std::size_t names = withValues ? kHeaderNames.size() : kRowFields;
    std::string text = style.byteOrderMark ? std::string(kUtf8Mark) : std::string();
    text += CsvLine({kHeaderNames.begin(), kHeaderNames.begin() + names}, style.separator) + "\r\n";
    for (int t = 0; t < 2; ++t) {
        for (const SdoRow& r : t == 0 ? map.in : map.out) {
            std::vector<std::string> fields = {std::string(t == 0 ? kRead : kWrite), r.Address,
                                               r.Add_Profi_Hi, r.Add_Profi_Lo, r.Mnemonic};
            if (withValues) {
                const auto reg = registerOf(r);
                const DescriptionCells cells =
                    reg ? CellsOf(DescriptionOf(*described[t], *reg)) : DescriptionCells{};
                fields.insert(fields.end(),
                              {cells.type, cells.scale, cells.offset, cells.unit, cells.note});
            }
            text += CsvLine(fields, style.separator) + "\r\n";
        }
    }
    return text;
}

CsvHeaderStart FindCsvHeader(std::string_view utf8) {
    CsvHeaderStart start{utf8, 1, NamedSeparator(FirstLine(utf8))};
    if (start.namedSeparator) {
        start.fromHeader = utf8.substr(FirstLine(utf8).size());
        start.fromHeader.remove_prefix(start.fromHeader.empty() ? 0
                                                                : LineEndAt(start.fromHeader, 0));
        start.headerLine = 2;
    }
    return start;
}

MapCsvContent ReadMapCsv(std::string_view utf8) {
    MapCsvContent content;
    const CsvHeaderStart start = FindCsvHeader(utf8);
    const std::string_view body = start.fromHeader;
    const std::optional<char> separator =
        start.namedSeparator ? start.namedSeparator : HeaderSeparator(FirstLine(body));
    content.headerFields = separator ? HeaderLineFields(FirstLine(body), *separator) : 0;
    if (content.headerFields == 0) {
        SetFault(content, MapCsvFault::NotHeader, start.headerLine);
        return content;
    }
    content.separator = *separator;
    ReadRows(body, start.headerLine, content);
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
