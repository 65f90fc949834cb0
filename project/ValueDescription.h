// What the value of a map row means: its type and word order, scale, offset, unit and note, and
// how the rows of a table share the registers of their 32-bit values.
#pragma once
// A row's description is keyed by its table and its register address: every row of a table that
// names a register shows that register's value the same way, and a description follows its
// register when rows move. A register without a description is a u16 with scale 1 and offset 0,
// as the live view has always shown it.
//
// Typical use:
//   const auto type = project::ParseValueType("f32-cdab");   // no value for an unknown text
//   project::ValueDescription speed{*type, 0.1, 0, "rpm", ""};
//   table.read[100] = speed;
//   const auto layout = project::LayOutRows(registersOfTheRows, table.read);
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessel::project {

// How the register words are read. A 32-bit kind takes the row's register A and A+1.
enum class ValueKind {
    U16,  // unsigned 16-bit, the default
    S16,  // signed 16-bit, two's complement
    Hex,  // the word in hexadecimal
    Bin,  // the word's 16 bits
    U32,
    S32,
    F32,  // IEEE 754 single precision
    Bit,  // one bit of the word: 0 or 1
};

// Which byte of the 32-bit value ABCD (A the most significant) stands where: the first register
// (A) holds the first two letters as its high and low byte, the second register (A+1) the last
// two.
enum class WordOrder {
    ABCD,  // high word first, each word high byte first (the default)
    CDAB,  // low word first
    BADC,  // high word first, the bytes of each word swapped
    DCBA,  // all four bytes in reverse
};

struct ValueType {
    ValueKind kind = ValueKind::U16;
    WordOrder order = WordOrder::ABCD;  // 32-bit kinds only
    int bit = 0;                        // Bit only: 0 (least significant) to 15

    // The registers one value takes: 2 for the 32-bit kinds, else 1.
    int Registers() const;
    // Hex, Bin and Bit show the word or bit as it is: no scale, offset or decimals.
    bool ShowsRawBits() const;
    bool operator==(const ValueType&) const = default;
};

// The type as it is written in values.xml, CSV and the type column: "u16", "s16", "hex", "bin",
// "u32", "s32", "f32" (a 32-bit one with its word order, "-abcd" if none is given, "-cdab",
// "-badc" or "-dcba") or "bit:N" with N from 0 to 15. Letter case and blanks around it do not
// matter; empty text is u16. No value for anything else.
std::optional<ValueType> ParseValueType(std::string_view text);
// The type's text: lower case, a 32-bit type with its word order ("f32-abcd").
std::string ValueTypeText(const ValueType& type);
// Every type text offered to choose from, u16 first, each 32-bit one in its four orders, then
// bit:0 to bit:15.
std::vector<std::string> ValueTypeChoices();

// What one register's value means; engineering value = raw value x scale + offset.
struct ValueDescription {
    ValueType type;
    double scale = 1;
    double offset = 0;
    std::string unit;
    std::string note;

    // u16, scale 1, offset 0, no unit and no note: the value as it has always been shown.
    bool IsDefault() const { return *this == ValueDescription{}; }
    bool operator==(const ValueDescription&) const = default;
};

// Why a description cannot be kept.
enum class DescriptionFault {
    None,
    UnknownType,       // not a type text
    ScaleNotNumber,    // scale is not a number (or is infinite)
    ScaleZero,         // scale 0 gives every raw value the same reading and no write
    OffsetNotNumber,   // offset is not a number (or is infinite)
    ScaledRawBits,     // hex, bin and bit with a scale other than 1 or an offset other than 0
    NoSecondRegister,  // a 32-bit type on register 65535
    ControlCharacter,  // unit or note with a character that an XML file cannot hold
};

// A number as scale and offset are written: decimal digits with an optional sign, a point as the
// decimal mark and an optional exponent ("0.1", "-40", "1e-3"). Blanks around it are dropped; no
// value for anything else, also for an infinite one.
std::optional<double> ParseDecimal(std::string_view text, char decimalMark = '.');
// The shortest text that reads back as the same number, with a point: "0.1", "-40", "1e-07".
std::string DecimalText(double value);

// The fields of a description as typed (type text, scale, offset, unit, note), checked for the
// row's register. Empty scale is 1, empty offset 0.
struct DescriptionCells {
    std::string type, scale, offset, unit, note;
    bool operator==(const DescriptionCells&) const = default;
};
struct CheckedDescription {
    std::optional<ValueDescription> description;  // no value: refused
    DescriptionFault fault = DescriptionFault::None;
};
CheckedDescription CheckDescription(const DescriptionCells& cells, std::uint16_t reg,
                                    char decimalMark = '.');
// The cells of a description: empty where the value is the default (u16, 1, 0).
DescriptionCells CellsOf(const ValueDescription& description);
// The fault of a description's own values (scale, offset, raw-bit types, register 65535, unit).
DescriptionFault FaultOf(const ValueDescription& description, std::uint16_t reg);

// The descriptions of one table, by register address. A register that is not here is the
// default.
using TableValues = std::map<std::uint16_t, ValueDescription>;

// The descriptions of both tables of a map (values.xml).
struct ValueTable {
    TableValues read, write;  // Modbus Read (ProfiBUS_IN), Modbus Write (ProfiBUS_OUT)
    bool operator==(const ValueTable&) const = default;
};

// The description of `reg` in `values`; the default when it has none.
const ValueDescription& DescriptionOf(const TableValues& values, std::uint16_t reg);

// What each row of a table shows, once the 32-bit values have taken their second registers.
struct RowValueLayout {
    ValueDescription description;  // of the row's register
    // The row (its number, from 1) whose 32-bit value takes this row's register as its second
    // register: this row shows "part of row n" instead of a value of its own.
    std::optional<int> partOfRow;
    bool operator==(const RowValueLayout&) const = default;
};

// The layout of the rows of one table, given each row's register (none for a row whose address
// is not a register). A register with a 32-bit description starts a value unless it is itself
// the second register of the value before it; the rows of the register after a start are part of
// the first row (in table order) of that start. A 32-bit description on register 65535 is shown
// as u16 (its check refuses it; a hand-edited file may hold it).
std::vector<RowValueLayout> LayOutRows(const std::vector<std::optional<std::uint16_t>>& registers,
                                       const TableValues& values);

// The descriptions of the registers that `registers` names; every other one is dropped (the
// description of a row that is gone goes with the next save of the map).
TableValues KeepRegisters(const TableValues& values,
                          const std::vector<std::optional<std::uint16_t>>& registers);

}  // namespace tessel::project
