// What the value of a map row means: its type and word order, scale, offset, unit and note, and
// how the rows of a table share the registers of their 32-bit values.
#include "project/ValueDescription.h"

#include <array>
#include <charconv>
#include <cmath>
#include <set>
#include <utility>

#include "platform/AsciiText.h"
#include "platform/IntConv.h"
#include "platform/XmlRules.h"

namespace tessel::project {
namespace {

// The names must stay three characters long, because ParseValueType compares the first three
// characters of the text. Their order is the order of ValueTypeChoices. Bit is left out since its
// text carries a number and has its own branch.
constexpr std::array<std::pair<ValueKind, std::string_view>, 7> kKindNames = {{
    {ValueKind::U16, "u16"},
    {ValueKind::S16, "s16"},
    {ValueKind::Hex, "hex"},
    {ValueKind::Bin, "bin"},
    {ValueKind::U32, "u32"},
    {ValueKind::S32, "s32"},
    {ValueKind::F32, "f32"},
}};
constexpr std::array<std::pair<WordOrder, std::string_view>, 4> kOrderNames = {{
    {WordOrder::ABCD, "abcd"},
    {WordOrder::CDAB, "cdab"},
    {WordOrder::BADC, "badc"},
    {WordOrder::DCBA, "dcba"},
}};
// ParseValueType cuts four characters off for the bit number, so a prefix of another length needs
// a change there too.
constexpr std::string_view kBitPrefix = "bit:";
constexpr int kHighestBit = 15;

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    // Only A to Z change, independent of the locale, which is enough since the type names are
    // ASCII.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::optional<ValueType> ParseBit(std::string_view digits) {
    const auto bit = platform::ParseInt(digits);
    // A sign is refused as text, because a number such as -0 would pass the range test. The first
    // character is looked at only after a number was parsed.
    if (!bit || *bit < 0 || *bit > kHighestBit || digits.front() == '+' || digits.front() == '-')
        return std::nullopt;
    return ValueType{ValueKind::Bit, WordOrder::ABCD, *bit};
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits from `at`; where they end.
std::size_t SkipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at;
}

// Sign, digits, an optional decimal mark with digits, an optional exponent: the whole text.
bool IsDecimalSyntax(std::string_view text, char decimalMark) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t intEnd = SkipDigits(text, at);
    std::size_t end = intEnd;
    // Digits on one side of the mark are enough, so ".5" and "5." are accepted while "." alone is
    // not.
    bool digits = intEnd > at;
    if (end < text.size() && text[end] == decimalMark) {
        const std::size_t fractionEnd = SkipDigits(text, end + 1);
        digits = digits || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!digits) return false;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        end = SkipDigits(text, exponent);
        // An 'e' needs at least one digit after its optional sign. In "1,5e-3" with the mark ','
        // the fraction ends at index 3, the exponent digits start at 5 and end at 6, the length of
        // the text.
        if (end == exponent) return false;
    }
    // Anything left over refuses the text. That includes digit grouping: "1.234,5" with the mark
    // ',' stops at the '.'.
    return end == text.size();
}

}  // namespace

int ValueType::Registers() const {
    return kind == ValueKind::U32 || kind == ValueKind::S32 || kind == ValueKind::F32 ? 2 : 1;
}

bool ValueType::ShowsRawBits() const {
    return kind == ValueKind::Hex || kind == ValueKind::Bin || kind == ValueKind::Bit;
}

std::optional<ValueType> ParseValueType(std::string_view text) {
    const std::string lower = LowerAscii(platform::TrimBlanks(text));
    // An empty cell means the default type, and CellsOf writes the default type as an empty cell;
    // the two have to agree.
    if (lower.empty()) return ValueType{};
    if (lower.starts_with(kBitPrefix)) return ParseBit(std::string_view(lower).substr(4));
    const std::string_view name = std::string_view(lower).substr(0, 3);
    for (const auto& [kind, kindName] : kKindNames) {
        if (name != kindName) continue;
        ValueType type{kind, WordOrder::ABCD, 0};
        const std::string_view rest = std::string_view(lower).substr(3);
        if (rest.empty()) return type;
        // Only two-register types take a word order, so "u16-abcd" is refused, and so is "u32cdab"
        // without the hyphen. A bare "u32" has already returned with ABCD.
        if (type.Registers() != 2 || !rest.starts_with('-')) return std::nullopt;
        for (const auto& [order, orderName] : kOrderNames) {
            if (rest.substr(1) == orderName) {
                type.order = order;
                return type;
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::string ValueTypeText(const ValueType& type) {
    if (type.kind == ValueKind::Bit) return std::string(kBitPrefix) + std::to_string(type.bit);
    std::string text;
    for (const auto& [kind, name] : kKindNames)
        if (kind == type.kind) text = name;
    // The order is written even when it is ABCD, so a type read from "u32" comes back as
    // "u32-abcd"; both parse to the same type.
    if (type.Registers() == 2) {
        for (const auto& [order, name] : kOrderNames)
            if (order == type.order) text += "-" + std::string(name);
    }
    return text;
}

// Builds each text with ValueTypeText, so every choice uses the spelling that a stored type gets.
// The list holds four one-register kinds, twelve combinations of a 32-bit kind and a word order,
// and sixteen bits: 32 entries.
std::vector<std::string> ValueTypeChoices() {
    std::vector<std::string> choices;
    for (const auto& [kind, name] : kKindNames) {
        ValueType type{kind, WordOrder::ABCD, 0};
        if (type.Registers() == 1) {
            choices.push_back(ValueTypeText(type));
            continue;
        }
        for (const auto& [order, orderName] : kOrderNames) {
            type.order = order;
            choices.push_back(ValueTypeText(type));
        }
    }
    for (int bit = 0; bit <= kHighestBit; ++bit)
        choices.push_back(ValueTypeText({ValueKind::Bit, WordOrder::ABCD, bit}));
    return choices;
}

std::optional<double> ParseDecimal(std::string_view text, char decimalMark) {
    text = platform::TrimBlanks(text);
    // The syntax is checked first because std::from_chars alone would also accept "inf" and "nan".
    if (!IsDecimalSyntax(text, decimalMark)) return std::nullopt;
    // std::from_chars takes a leading '-' but no '+', so the plus sign is dropped here.
    std::string plain(text.starts_with('+') ? text.substr(1) : text);
    for (char& c : plain)
        if (c == decimalMark) c = '.';
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // Catches what the syntax cannot: "1e999" is well formed but beyond a double.
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string DecimalText(double value) {
    // The shortest text that gives back the same double has at most 24 characters, so the buffer
    // is large enough. The mark is '.' here, whatever the window shows.
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), result.ptr);
}

DescriptionFault FaultOf(const ValueDescription& description, std::uint16_t reg) {
    // The first fault found is the one reported. A scale of 0 has to be refused because writing a
    // value divides by the scale.
    if (!std::isfinite(description.scale)) return DescriptionFault::ScaleNotNumber;
    if (description.scale == 0) return DescriptionFault::ScaleZero;
    if (!std::isfinite(description.offset)) return DescriptionFault::OffsetNotNumber;
    if (description.type.ShowsRawBits() && (description.scale != 1 || description.offset != 0))
        return DescriptionFault::ScaledRawBits;
    // Register 0xFFFF is the last address, so a 32-bit value starting there would have no register
    // for its second word.
    if (description.type.Registers() == 2 && reg == 0xFFFF)
        return DescriptionFault::NoSecondRegister;
    for (const std::string* text : {&description.unit, &description.note}) {
        if (platform::FirstCharXmlCannotHold(*text) != std::string::npos)
            return DescriptionFault::ControlCharacter;
    }
    return DescriptionFault::None;
}

CheckedDescription CheckDescription(const DescriptionCells& cells, std::uint16_t reg,
                                    char decimalMark) {
    const auto refused = [](DescriptionFault fault) { return CheckedDescription{{}, fault}; };
    const auto type = ParseValueType(cells.type);
    if (!type) return refused(DescriptionFault::UnknownType);
    ValueDescription description{*type, 1, 0, cells.unit, cells.note};
    // A blank cell keeps the default, scale 1 or offset 0, and is no fault. A text that is no
    // number is refused here, while a scale of "0" parses and is refused by FaultOf below.
    if (!platform::TrimBlanks(cells.scale).empty()) {
        const auto scale = ParseDecimal(cells.scale, decimalMark);
        if (!scale) return refused(DescriptionFault::ScaleNotNumber);
        description.scale = *scale;
    }
    if (!platform::TrimBlanks(cells.offset).empty()) {
        const auto offset = ParseDecimal(cells.offset, decimalMark);
        if (!offset) return refused(DescriptionFault::OffsetNotNumber);
        description.offset = *offset;
    }
    // -0 is 0: a description reads back as it was checked.
    description.offset += 0.0;
    const DescriptionFault fault = FaultOf(description, reg);
    if (fault != DescriptionFault::None) return refused(fault);
    return {std::move(description), DescriptionFault::None};
}

DescriptionCells CellsOf(const ValueDescription& description) {
    DescriptionCells cells;
    // Default values become empty cells, which CheckDescription turns back into the same defaults.
    // The numbers carry '.', so the cells must be checked with '.' as the decimal mark.
    if (description.type != ValueType{}) cells.type = ValueTypeText(description.type);
    if (description.scale != 1) cells.scale = DecimalText(description.scale);
    if (description.offset != 0) cells.offset = DecimalText(description.offset);
    cells.unit = description.unit;
    cells.note = description.note;
    return cells;
}

const ValueDescription& DescriptionOf(const TableValues& values, std::uint16_t reg) {
    // The default lives as long as the program, so returning a reference to it is valid. A
    // reference to an entry of `values` lasts only as long as that entry does.
    static const ValueDescription kDefault;
    const auto found = values.find(reg);
    return found == values.end() ? kDefault : found->second;
}

std::vector<RowValueLayout> LayOutRows(const std::vector<std::optional<std::uint16_t>>& registers,
                                       const TableValues& values) {
    // The registers that start a 32-bit value, in address order: one that is itself the second
    // register of the value before it starts none.
    std::set<std::uint16_t> named;
    for (const auto& reg : registers)
        if (reg) named.insert(*reg);
    std::set<std::uint16_t> starts;
    // The set runs in ascending order, so the register before is already decided. With 10, 11 and
    // 12 all f32, 10 starts a value, 11 is its second register and starts none, and 12 starts the
    // next. The order of the table rows plays no part.
    for (const std::uint16_t reg : named) {
        const bool wide = DescriptionOf(values, reg).type.Registers() == 2 && reg != 0xFFFF;
        if (wide && !(reg > 0 && starts.contains(static_cast<std::uint16_t>(reg - 1))))
            starts.insert(reg);
    }
    // The first row of each start, which the rows of the register after it are part of.
    std::map<std::uint16_t, int> firstRowOf;
    for (std::size_t i = 0; i < registers.size(); ++i) {
        if (registers[i] && starts.contains(*registers[i]))
            firstRowOf.emplace(*registers[i], static_cast<int>(i) + 1);
    }
    std::vector<RowValueLayout> layout(registers.size());
    for (std::size_t i = 0; i < registers.size(); ++i) {
        if (!registers[i]) continue;
        const std::uint16_t reg = *registers[i];
        layout[i].description = DescriptionOf(values, reg);
        if (reg > 0) {
            const auto owner = firstRowOf.find(static_cast<std::uint16_t>(reg - 1));
            // The owner may stand below its part: for the registers 11, 10, 10 with 10 as f32, row
            // 1 becomes part of row 2. The row keeps its own description as well.
            if (owner != firstRowOf.end()) layout[i].partOfRow = owner->second;
        }
        // A 32-bit value that cannot have its second register is shown as its first word.
        if (layout[i].description.type.Registers() == 2 && reg == 0xFFFF)
            layout[i].description.type = ValueType{};
    }
    return layout;
}

TableValues KeepRegisters(const TableValues& values,
                          const std::vector<std::optional<std::uint16_t>>& registers) {
    TableValues kept;
    for (const auto& reg : registers) {
        if (!reg) continue;
        const auto found = values.find(*reg);
        // Defaults need no entry, since DescriptionOf supplies one for a register that is not
        // found. A register named by several rows is inserted once, as the map ignores a key it
        // already holds.
        if (found != values.end() && !found->second.IsDefault()) kept.insert(*found);
    }
    return kept;
}

}  // namespace tessel::project
