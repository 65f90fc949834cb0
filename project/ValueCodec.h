// Register words and the values they hold: a row's raw words as its typed, scaled value, the text
// of that value in a number format, and a typed value turned back into the words to write.
#pragma once
// Typical use:
//   const project::NumberFormat german{','};
//   ValueText(description, {0x41AC, 0x0000}, german);          // "21,5" for f32, scale 1
//   const auto parsed = ParseWriteValue(description, "21,5", german, std::nullopt);
//   if (parsed.Ok()) client.WriteMultiple(reg, parsed.words);
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "project/ValueDescription.h"

namespace tessel::project {

// How numbers are written: the decimal mark, ',' in the window for German and Italian, always
// '.' in files and on the command line. No digit grouping anywhere.
struct NumberFormat {
    char decimalMark = '.';
};

// The 32-bit value of a register pair: `first` from register A, `second` from A+1.
std::uint32_t JoinWords(std::uint16_t first, std::uint16_t second, WordOrder order);
// The words of a 32-bit value, register A first.
std::array<std::uint16_t, 2> SplitWords(std::uint32_t raw, WordOrder order);

// The words of one row as read: its register, and the next one for a 32-bit type.
struct RowWords {
    std::uint16_t first = 0;
    std::optional<std::uint16_t> second;  // register A+1; a 32-bit value needs it
};

// The engineering value, raw x scale + offset (hex and bin: the word, bit: 0 or 1); none for a
// 32-bit type without its second word.
std::optional<double> EngineeringValue(const ValueDescription& description, const RowWords& words);

// The value as text, without the unit: integers and their scaled values with as many decimals as
// scale and offset have ("21.5", "-40", "0.25"), f32 with the shortest digits that give the same
// float ("21.5", "1e+10", "NaN", "Inf", "-Inf"), hex "0x1234", bin "0001 0010 0011 0100", bit
// "0" or "1". Empty for a 32-bit type without its second word.
std::string ValueText(const ValueDescription& description, const RowWords& words,
                      const NumberFormat& format);
// ValueText and, after a blank, the unit.
std::string ReadingText(const ValueDescription& description, const RowWords& words,
                        const NumberFormat& format);

// A word in hexadecimal: "0x1234".
std::string HexText(std::uint16_t word);
// The words of a row in hexadecimal, register order: "0x1234" or "0x1234 0x5678".
std::string HexText(const RowWords& words);
// The high and the low byte of each word in decimal, register order: "18 52" or "18 52 86 120".
std::string BytesText(const RowWords& words);

// A bare 16-bit word as the live view has always taken it: decimal 0..65535, a negative
// -32768..-1 (its two's complement) or hexadecimal 0x0..0xFFFF (either letter case). No value for
// anything else.
std::optional<std::uint16_t> ParseRawWord(std::string_view text);

// Why a typed value cannot be written.
enum class WriteFault {
    None,
    NotAValue,    // not a number (or hex, binary, 0 or 1) of the row's type
    OutOfRange,   // a number, but beyond what the row's type holds after scale and offset
    NotAStep,     // between two values that the scale allows
    WordUnknown,  // a bit: the other bits of the word are not known
};

// What the row's type takes, for the message of a refused value.
struct WriteRange {
    std::string lowest, highest;  // engineering values in the number format; empty for f32
    std::string step;             // the scale's step for an integer type with a scale
};

struct ParsedWrite {
    std::vector<std::uint16_t> words;  // 1 or 2, register order; empty when refused
    WriteFault fault = WriteFault::None;
    bool Ok() const { return fault == WriteFault::None; }
};

// The words that give the typed engineering value. Blanks around it are dropped. Integer types
// take a number in the number format that is a whole number of steps of the scale from the
// offset (u16 without scale or offset also -32768..-1 and, as every 16-bit type but bit, a raw
// word 0x0000..0xFFFF); u32, s32 and f32 also a raw 32-bit value 0x0..0xFFFFFFFF before its word
// order; f32 any finite number that a float holds after scale and offset; hex its digits with or
// without "0x"; bin up to 16 binary digits, with or without "0b", blanks and '_' between them;
// bit 0 or 1, set into `currentWord` (WordUnknown without it).
ParsedWrite ParseWriteValue(const ValueDescription& description, std::string_view typed,
                            const NumberFormat& format, std::optional<std::uint16_t> currentWord);

// The lowest and highest value the row's type takes, and its step, in the number format.
WriteRange RangeOf(const ValueDescription& description, const NumberFormat& format);

}  // namespace tessel::project
