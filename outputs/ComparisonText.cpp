// What differs between two configurations, in words and as JSON.
#include "outputs/ComparisonText.h"

#include <algorithm>

#include "localisation/FillText.h"

namespace tessel::outputs {
namespace {

using platform::JsonValue;

// Ties a setting to its caption in the text table and to its JSON identifier. The caption follows
// the language in use, while the id is a fixed string, so text output and JSON can name the same
// setting differently.
struct SettingWords {
    Setting setting;
    Text name;
    const char* id;
};

// WordsOf searches this table by setting, so the order of the rows doesn't matter, but each
// setting that can turn up in a difference needs a row. Gateway and GatewayUsed share one caption;
// in JSON their ids tell the address from the tick box.
constexpr SettingWords kSettingWords[] = {
    {Setting::Generation, Text::SelectDeviceBox, "generation"},
    {Setting::ProfibusId, Text::ProfibusIdLabel, "profibus_id"},
    {Setting::Baudrate, Text::BaudrateLabel, "baudrate"},
    {Setting::BytesIn, Text::BytesInLabel, "bytes_in"},
    {Setting::BytesOut, Text::BytesOutLabel, "bytes_out"},
    {Setting::IpAddress, Text::IpAddressLabel, "ip_address"},
    {Setting::SubnetMask, Text::SubnetMaskLabel, "subnet_mask"},
    {Setting::Gateway, Text::GatewayCheck, "gateway"},
    {Setting::GatewayUsed, Text::GatewayCheck, "gateway_used"},
    {Setting::Port, Text::PortLabel, "port"},
    {Setting::WriteRegsReadable, Text::WriteRegsReadableCheck, "write_registers_readable"},
    {Setting::ReadWithInputRegs, Text::ReadWithInputRegsCheck, "read_with_input_registers"},
};

// The search result is dereferenced without a test for the end, so the setting must have a row in
// kSettingWords.
const SettingWords& WordsOf(Setting setting) {
    return *std::find_if(std::begin(kSettingWords), std::end(kSettingWords),
                         [&](const SettingWords& w) { return w.setting == setting; });
}

// The same precondition as WordsOf, here against the list that ComparedSettings() gives. The
// reference returned points into that list, which must stay alive while the caller uses it.
const SettingInfo& InfoOf(Setting setting) {
    const auto& all = ComparedSettings();
    return *std::find_if(all.begin(), all.end(),
                         [&](const SettingInfo& i) { return i.setting == setting; });
}

// A caption as a name within a line: without the blanks a group box's title keeps around it.
std::string Name(const UiTextTable& texts, Text text) {
    const std::string& caption = texts[text];
    const auto first = caption.find_first_not_of(' ');
    // A caption that is empty or all blanks has no first character to cut from; substr would throw
    // if given npos as its start.
    if (first == std::string::npos) return {};
    // For "  Port " the first non-blank is at 2 and the last at 5, so 5 - 2 + 1 = 4 characters are
    // kept: "Port". Blanks inside the caption stay.
    return caption.substr(first, caption.find_last_not_of(' ') - first + 1);
}

// Puts one side's value into words according to the setting's form. A value that is present must
// hold at least one number, because v[0] is read for each form except Address.
std::string ValueWords(const UiTextTable& texts, Setting setting, const SettingValue& value) {
    if (!value) return texts[Text::CompareNone];
    const std::vector<std::int64_t>& v = *value;
    switch (InfoOf(setting).form) {
        case SettingForm::Generation:
            // Only 0 and 1 have words. Another number, say 7, leaves the switch and is printed as
            // it is, so an odd value in a file still shows up in the line.
            if (v[0] == 0 || v[0] == 1)
                return texts[v[0] == 0 ? Text::DeviceGeneration0 : Text::DeviceGeneration1];
            break;
        case SettingForm::Flag:
            if (v[0] == 0 || v[0] == 1)
                return texts[v[0] == 1 ? Text::CompareTicked : Text::CompareNotTicked];
            break;
        case SettingForm::Address: {
            std::string text;
            for (std::int64_t octet : v) text += (text.empty() ? "" : ".") + std::to_string(octet);
            return text;
        }
        case SettingForm::Number:
            break;
    }
    // Reached by plain numbers and by generations or flags outside 0 and 1.
    return std::to_string(v[0]);
}

// Meant for Read and Write only: whatever isn't Read gets the Write caption.
Text TableName(MapTable table) {
    return table == MapTable::Read ? Text::ModbusReadTab : Text::ModbusWriteTab;
}

// The untranslated counterpart of TableName for the JSON output, with the same two-way choice.
const char* TableSection(MapTable table) {
    return table == MapTable::Read ? "ProfiBUS_IN" : "ProfiBUS_OUT";
}

// A row's cells as the table's columns name them.
struct Cell {
    Text column;
    std::string value;
};
// The three numeric cells come first in a fixed order and the mnemonic, if the row has one, comes
// last. RowLines relies on this to compare two rows index by index.
std::vector<Cell> Cells(const MapRow& row) {
    std::vector<Cell> cells = {{Text::ReadColumnRegister, std::to_string(row.cells.address)},
                               {Text::ReadColumnHigh, std::to_string(row.cells.high)},
                               {Text::ReadColumnLow, std::to_string(row.cells.low)}};
    // Quoted as JSON quotes it, so that a line break or tab in a mnemonic stays on its line.
    if (row.mnemonic)
        cells.push_back(
            {Text::ReadColumnMnemonic, platform::JsonText(platform::JsonValue(*row.mnemonic))});
    return cells;
}

// Joins column and value pairs with commas, such as "Address Register 130, Address PROFIBUS High
// 9", for a row that exists on one side only.
std::string CellsWords(const UiTextTable& texts, const MapRow& row) {
    std::string text;
    for (const Cell& cell : Cells(row))
        text += (text.empty() ? "" : ", ") + Name(texts, cell.column) + " " + cell.value;
    return text;
}

std::string RowLabel(const UiTextTable& texts, const RowDifference& d, std::size_t row,
                     const std::string& nameB) {
    const std::string table = Name(texts, TableName(d.table));
    // A changed row that sits at different numbers in A and B is labelled with both, and the row
    // argument is then not used.
    if (d.kind == RowDifference::Kind::Changed && d.rowA != d.rowB) {
        return FillText(texts[Text::CompareRowMoved],
                        {table, std::to_string(d.rowA), std::to_string(d.rowB), nameB});
    }
    return FillText(texts[Text::CompareRow], {table, std::to_string(row)});
}

// Appends one line for an added or removed row, and one line per differing cell for a changed row.
// The kind decides which side is dereferenced: b for Added, a for Removed, both for Changed, so
// those must be set.
void RowLines(const UiTextTable& texts, const RowDifference& d, const std::string& nameA,
              const std::string& nameB, std::vector<std::string>& out) {
    switch (d.kind) {
        case RowDifference::Kind::Added:
            out.push_back(FillText(texts[Text::CompareRowAdded], {RowLabel(texts, d, d.rowB, nameB),
                                                                  nameB, CellsWords(texts, *d.b)}));
            return;
        case RowDifference::Kind::Removed:
            out.push_back(
                FillText(texts[Text::CompareRowRemoved],
                         {RowLabel(texts, d, d.rowA, nameB), nameB, CellsWords(texts, *d.a)}));
            return;
        case RowDifference::Kind::Changed:
            break;
    }
    const std::vector<Cell> a = Cells(*d.a), b = Cells(*d.b);
    const std::string label = RowLabel(texts, d, d.rowA, nameB);
    // Stops at the shorter list, so mnemonics are compared only when both rows have one.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i].value == b[i].value) continue;
        out.push_back(FillText(texts[Text::CompareValues], {label + ", " + Name(texts, a[i].column),
                                                            a[i].value, nameA, b[i].value, nameB}));
    }
}

// A side without a value becomes null, an address an array of its octets, and the other forms a
// single number taken from the first element.
JsonValue SettingJson(const SettingInfo& info, const SettingValue& value) {
    if (!value) return JsonValue();
    if (info.form != SettingForm::Address) return JsonValue((*value)[0]);
    JsonValue octets = JsonValue::Array();
    for (std::int64_t octet : *value) octets.Push(octet);
    return octets;
}

JsonValue RowJson(const std::optional<MapRow>& row) {
    if (!row) return JsonValue();
    JsonValue json = JsonValue::Object()
                         .Add("Address", row->cells.address)
                         .Add("Add_Profi_Hi", row->cells.high)
                         .Add("Add_Profi_Lo", row->cells.low);
    // The key is written even for a row without a mnemonic, then with null, so each row object has
    // the same four members.
    json.Add("Mnemonic", row->mnemonic ? JsonValue(*row->mnemonic) : JsonValue());
    return json;
}

const char* ChangeName(RowDifference::Kind kind) {
    switch (kind) {
        case RowDifference::Kind::Added:
            return "added";
        case RowDifference::Kind::Removed:
            return "removed";
        case RowDifference::Kind::Changed:
            break;
    }
    return "changed";
}

// Row number 0 stands for no row on that side and becomes null.
JsonValue RowNumber(std::size_t row) {
    return row == 0 ? JsonValue() : JsonValue(row);
}

}  // namespace

// Settings come before rows, each group in the order the comparison lists it.
std::vector<std::string> ComparisonLines(const ConfigurationDifferences& differences,
                                         const UiTextTable& texts, const std::string& nameA,
                                         const std::string& nameB) {
    std::vector<std::string> lines;
    for (const SettingDifference& d : differences.settings) {
        lines.push_back(
            FillText(texts[Text::CompareValues],
                     {Name(texts, WordsOf(d.setting).name), ValueWords(texts, d.setting, d.a),
                      nameA, ValueWords(texts, d.setting, d.b), nameB}));
    }
    for (const RowDifference& d : differences.rows) RowLines(texts, d, nameA, nameB, lines);
    return lines;
}

std::string ComparisonVerdict(const ConfigurationDifferences& differences, const UiTextTable& texts,
                              const std::string& nameA, const std::string& nameB) {
    return FillText(texts[differences.Empty() ? Text::CompareSame : Text::CompareDiffer],
                    {nameA, nameB});
}

const char* SettingId(Setting setting) {
    return WordsOf(setting).id;
}

void AddComparisonJson(JsonValue& object, const ConfigurationDifferences& differences,
                       const std::string& nameA, const std::string& nameB) {
    // Names and lines are taken from the built-in table instead of the user's language, so the
    // JSON text doesn't change with the language setting.
    const UiTextTable& english = BuiltInTexts();
    JsonValue settings = JsonValue::Array();
    for (const SettingDifference& d : differences.settings) {
        const SettingInfo& info = InfoOf(d.setting);
        JsonValue keys = JsonValue::Array();
        for (const char* key : info.keys) keys.Push(key);
        settings.Push(JsonValue::Object()
                          .Add("setting", SettingId(d.setting))
                          .Add("name", Name(english, WordsOf(d.setting).name))
                          .Add("keys", std::move(keys))
                          .Add("a", SettingJson(info, d.a))
                          .Add("b", SettingJson(info, d.b)));
    }
    JsonValue rows = JsonValue::Array();
    for (const RowDifference& d : differences.rows) {
        rows.Push(JsonValue::Object()
                      .Add("change", ChangeName(d.kind))
                      .Add("table", TableSection(d.table))
                      .Add("row_a", RowNumber(d.rowA))
                      .Add("row_b", RowNumber(d.rowB))
                      .Add("a", RowJson(d.a))
                      .Add("b", RowJson(d.b)));
    }
    JsonValue lines = JsonValue::Array();
    // Reuses the text output, so a changed row with two differing cells is one entry in "rows" but
    // two in "differences".
    for (const std::string& line : ComparisonLines(differences, english, nameA, nameB))
        lines.Push(line);
    object.Add("same", differences.Empty())
        .Add("settings", std::move(settings))
        .Add("rows", std::move(rows))
        .Add("differences", std::move(lines));
}

}  // namespace tessel::outputs
