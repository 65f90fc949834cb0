// Register words and the values they hold: a row's raw words as its typed, scaled value, the text
// of that value in a number format, and a typed value turned back into the words to write.
#include "project/ValueCodec.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/AsciiText.h"
#include "platform/IntConv.h"

namespace tessel::project {
namespace {

// Bounds the search in DecimalsOf, so a scale such as 1/3, which no number of decimals writes
// exactly, ends at twelve decimals.
constexpr int kMostDecimals = 12;

std::uint16_t SwapBytes(std::uint16_t word) {
    // The shift is done in int, so the high byte moves beyond bit 15 and the cast drops it: 0x1234
    // becomes 0x3412.
    return static_cast<std::uint16_t>((word << 8) | (word >> 8));
}

// The raw value of the type's words as a number: unsigned, two's complement or float bits.
double RawNumber(ValueKind kind, std::uint32_t raw) {
    switch (kind) {
        case ValueKind::S16:
            // The inner cast keeps the low 16 bits and the outer one reads them as two's
            // complement, so 0xFFD8 gives -40. Converting `raw` straight to double would give
            // 65496.
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(raw));
        case ValueKind::S32:
            return static_cast<std::int32_t>(raw);
        case ValueKind::F32:
            return std::bit_cast<float>(raw);
        default:
            return static_cast<double>(raw);
    }
}

// The raw value a row's words hold; none for a 32-bit type without its second word.
std::optional<std::uint32_t> RawOf(const ValueType& type, const RowWords& words) {
    // For a one-register type a second word is ignored even when it was read. A bit is moved down
    // to position 0, so bit 3 of 0x0008 gives 1, not 8.
    if (type.Registers() == 1) {
        if (type.kind == ValueKind::Bit) return (words.first >> type.bit) & 1U;
        return words.first;
    }
    if (!words.second) return std::nullopt;
    return JoinWords(words.first, *words.second, type.order);
}

// The fewest decimals that write `value` exactly (at most kMostDecimals).
int DecimalsOf(double value) {
    double scaled = value;
    for (int decimals = 0; decimals < kMostDecimals; ++decimals, scaled *= 10) {
        // The tolerance absorbs the binary rounding that repeated multiplication by ten brings in.
        // For 0.25 the loop tests 0.25, 2.5 and 25 and returns 2.
        if (std::abs(scaled - std::round(scaled)) <= 1e-9 * std::max(1.0, std::abs(scaled)))
            return decimals;
    }
    return kMostDecimals;
}

std::string WithMark(std::string text, const NumberFormat& format) {
    // std::to_chars writes '.' whatever the locale, so the format's mark is put in last, once all
    // tests on the text are done.
    for (char& c : text)
        if (c == '.') c = format.decimalMark;
    return text;
}

// `value` with `decimals` decimals; a value that rounds to zero has no minus sign.
std::string FixedText(double value, int decimals, const NumberFormat& format) {
    char text[64];
    auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    std::string fixed(text, result.ptr);
    // A text made only of '-', '0' and '.' is a rounded zero: -0.04 with one decimal comes out as
    // "-0.0" and leaves as "0.0". The test looks for '.', so it has to run before WithMark changes
    // the mark.
    if (fixed.starts_with('-') && fixed.find_first_not_of("-0.") == std::string::npos)
        fixed.erase(0, 1);
    return WithMark(std::move(fixed), format);
}

std::string FloatText(double value, const NumberFormat& format) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
    char text[64];
    // The cast back to float picks the overload that writes the shortest digits for a float. As a
    // double, the float nearest 0.1 would be written 0.10000000149011612.
    const auto result = std::to_chars(text, text + sizeof text, static_cast<float>(value));
    return WithMark(std::string(text, result.ptr), format);
}

int DecimalsOf(const ValueDescription& description) {
    return std::max(DecimalsOf(description.scale), DecimalsOf(description.offset));
}

std::string BinaryText(std::uint16_t word) {
    std::string text;
    for (int bit = 15; bit >= 0; --bit) {
        text += (word >> bit) & 1 ? '1' : '0';
        // A blank follows bits 12, 8 and 4, but not bit 0, so the text has four groups and no
        // trailing blank.
        if (bit % 4 == 0 && bit > 0) text += ' ';
    }
    return text;
}

// The lowest and highest raw value of an integer kind.
std::pair<double, double> RawLimits(ValueKind kind) {
    switch (kind) {
        case ValueKind::S16:
            return {-32768, 32767};
        case ValueKind::U32:
            return {0, 4294967295.0};
        case ValueKind::S32:
            return {-2147483648.0, 2147483647};
        case ValueKind::F32:
            return {-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
        case ValueKind::Bit:
            return {0, 1};
        default:
            return {0, 65535};
    }
}

// Hexadecimal digits (1 to `most`), without a prefix.
std::optional<std::uint32_t> HexDigits(std::string_view digits, std::size_t most) {
    // With at most eight digits the value fits 32 bits. Callers pass 4 for one register and 8 for
    // two, which lets them narrow the result without losing bits.
    if (digits.empty() || digits.size() > most) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // std::from_chars stops at the first character that is no digit, so the end is compared as
    // well: "12G4" is refused instead of being read as 0x12.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// "0x" or "0X" and hexadecimal digits.
std::optional<std::uint32_t> PrefixedHex(std::string_view text, std::size_t most) {
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return std::nullopt;
    return HexDigits(text.substr(2), most);
}

std::optional<std::uint16_t> BinaryDigits(std::string_view text) {
    // A bare "0b" keeps its prefix and is refused at the 'b'. "0b_" loses the prefix but has no
    // digit, which the count after the loop catches.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B'))
        text.remove_prefix(2);
    std::uint32_t value = 0;
    int digits = 0;
    for (const char c : text) {
        if (c == ' ' || c == '_') continue;
        if (c != '0' && c != '1') return std::nullopt;
        // Digits are counted, not significant bits, so leading zeros use up the sixteen places
        // too; separators do not count.
        if (++digits > 16) return std::nullopt;
        value = value << 1 | static_cast<std::uint32_t>(c - '0');
    }
    if (digits == 0) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

ParsedWrite Words(std::uint16_t word) {
    return {{word}, WriteFault::None};
}

ParsedWrite Words(const ValueType& type, std::uint32_t raw) {
    // The word order matters only when there are two registers. A one-register value is narrowed
    // here, so a negative s16 passed as 0xFFFFFFD8 becomes the word 0xFFD8.
    if (type.Registers() == 1) return Words(static_cast<std::uint16_t>(raw));
    const auto words = SplitWords(raw, type.order);
    return {{words[0], words[1]}, WriteFault::None};
}

ParsedWrite Refused(WriteFault fault) {
    return {{}, fault};
}

// An engineering value as the raw value of an integer kind: a whole number of steps.
ParsedWrite IntegerWords(const ValueDescription& description, double value) {
    // Inverts the formula of EngineeringValue and needs a scale other than 0, which FaultOf
    // checks. With scale 0.1 and offset 0, 21.5 gives the raw value 215.
    const double raw = (value - description.offset) / description.scale;
    const double whole = std::round(raw);
    const auto [lowest, highest] = RawLimits(description.type.kind);
    if (whole < lowest || whole > highest) return Refused(WriteFault::OutOfRange);
    // Decimal scales are not exact in binary, so a small distance from a whole number is accepted:
    // 1e-6 for raw values up to a million, growing in proportion above that. With scale 0.1, 21.55
    // gives 215.5 and is refused.
    if (std::abs(raw - whole) > 1e-12 * std::max(1e6, std::abs(raw)))
        return Refused(WriteFault::NotAStep);
    // Converting a negative double directly to an unsigned type is undefined, so it goes through a
    // signed 64-bit integer, which wraps as two's complement: -40 becomes 0xFFFFFFD8.
    const auto bits = whole < 0 ? static_cast<std::uint32_t>(static_cast<std::int64_t>(whole))
                                : static_cast<std::uint32_t>(whole);
    return Words(description.type, bits);
}

ParsedWrite FloatWords(const ValueDescription& description, double value) {
    const double raw = (value - description.offset) / description.scale;
    // Must come before the cast, since a double beyond the float range has no defined conversion.
    // The division can leave that range even for a finite typed value when the scale is small.
    // There is no step test: the value is rounded to a nearby float.
    if (!std::isfinite(raw) || std::abs(raw) > std::numeric_limits<float>::max())
        return Refused(WriteFault::OutOfRange);
    return Words(description.type, std::bit_cast<std::uint32_t>(static_cast<float>(raw)));
}

ParsedWrite BitWords(const ValueDescription& description, std::string_view typed,
                     std::optional<std::uint16_t> currentWord) {
    if (typed != "0" && typed != "1") return Refused(WriteFault::NotAValue);
    // A register is written as a whole, so the other fifteen bits must be known to be kept. With
    // the current word 0x0005, setting bit 1 writes 0x0007 and clearing bit 0 writes 0x0004.
    if (!currentWord) return Refused(WriteFault::WordUnknown);
    const auto mask = static_cast<std::uint16_t>(1U << description.type.bit);
    return Words(
        static_cast<std::uint16_t>(typed == "1" ? *currentWord | mask : *currentWord & ~mask));
}

bool IsUnscaledU16(const ValueDescription& description) {
    return description.type.kind == ValueKind::U16 && description.scale == 1 &&
           description.offset == 0;
}

}  // namespace

// For the value 0x12345678 the registers hold 1234 5678 in ABCD, 5678 1234 in CDAB, 3412 7856 in
// BADC and 7856 3412 in DCBA. SplitWords is the exact inverse; a change to one order has to be
// made in both, or written values read back differently.
std::uint32_t JoinWords(std::uint16_t first, std::uint16_t second, WordOrder order) {
    const auto join = [](std::uint16_t high, std::uint16_t low) {
        return static_cast<std::uint32_t>(high) << 16 | low;
    };
    switch (order) {
        case WordOrder::ABCD:
            return join(first, second);
        case WordOrder::CDAB:
            return join(second, first);
        case WordOrder::BADC:
            return join(SwapBytes(first), SwapBytes(second));
        case WordOrder::DCBA:
            return join(SwapBytes(second), SwapBytes(first));
    }
    return 0;
}

std::array<std::uint16_t, 2> SplitWords(std::uint32_t raw, WordOrder order) {
    const auto high = static_cast<std::uint16_t>(raw >> 16);
    const auto low = static_cast<std::uint16_t>(raw);
    switch (order) {
        case WordOrder::ABCD:
            return {high, low};
        case WordOrder::CDAB:
            return {low, high};
        case WordOrder::BADC:
            return {SwapBytes(high), SwapBytes(low)};
        case WordOrder::DCBA:
            return {SwapBytes(low), SwapBytes(high)};
    }
    return {};
}

std::optional<double> EngineeringValue(const ValueDescription& description, const RowWords& words) {
    const auto raw = RawOf(description.type, words);
    if (!raw) return std::nullopt;
    const double number = RawNumber(description.type.kind, *raw);
    // Raw-bit types leave before scale and offset are applied. For the others, raw 215 with scale
    // 0.1 and offset -40 gives -18.5.
    if (description.type.ShowsRawBits()) return number;
    return number * description.scale + description.offset;
}

std::string ValueText(const ValueDescription& description, const RowWords& words,
                      const NumberFormat& format) {
    const auto value = EngineeringValue(description, words);
    if (!value) return {};
    switch (description.type.kind) {
        case ValueKind::Hex:
            return HexText(words.first);
        case ValueKind::Bin:
            return BinaryText(words.first);
        case ValueKind::F32:
            return FloatText(*value, format);
        default:
            // Bits arrive here too; with the scale 1 and offset 0 that FaultOf demands of them
            // they get no decimals. For numbers the count depends on the description, not the
            // value, so a row keeps the same number of decimals as its readings change.
            return FixedText(*value, DecimalsOf(description), format);
    }
}

std::string ReadingText(const ValueDescription& description, const RowWords& words,
                        const NumberFormat& format) {
    std::string text = ValueText(description, words, format);
    // An empty value stays empty, so a reading without its second word does not show a unit on its
    // own.
    if (!text.empty() && !description.unit.empty()) text += " " + description.unit;
    return text;
}

std::string HexText(std::uint16_t word) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(word >> shift) & 0xF];
    return text;
}

std::string HexText(const RowWords& words) {
    std::string text = HexText(words.first);
    if (words.second) text += " " + HexText(*words.second);
    return text;
}

std::string BytesText(const RowWords& words) {
    const auto bytes = [](std::uint16_t word) {
        return std::to_string(word >> 8) + " " + std::to_string(word & 0xFF);
    };
    std::string text = bytes(words.first);
    if (words.second) text += " " + bytes(*words.second);
    return text;
}

std::optional<std::uint16_t> ParseRawWord(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const auto value = HexDigits(text.substr(2), 4);
        if (!value) return std::nullopt;
        return static_cast<std::uint16_t>(*value);
    }
    const auto value = platform::ParseInt(text);
    if (!value || *value < -32768 || *value > 65535) return std::nullopt;
    // The cast wraps a negative number to its two's complement, so -1 gives 65535 and -32768 gives
    // 32768.
    return static_cast<std::uint16_t>(*value);
}

ParsedWrite ParseWriteValue(const ValueDescription& description, std::string_view typed,
                            const NumberFormat& format, std::optional<std::uint16_t> currentWord) {
    typed = platform::TrimBlanks(typed);
    const ValueType& type = description.type;
    switch (type.kind) {
        case ValueKind::Bit:
            return BitWords(description, typed, currentWord);
        case ValueKind::Hex: {
            // Bare digits are hexadecimal here: "10" writes 16. The same text in a bin row writes
            // 2.
            const auto word = PrefixedHex(typed, 4) ? PrefixedHex(typed, 4) : HexDigits(typed, 4);
            return word ? Words(static_cast<std::uint16_t>(*word)) : Refused(WriteFault::NotAValue);
        }
        case ValueKind::Bin: {
            // Tried before the binary digits, which would refuse the 'x'. Four digits at most, so
            // the narrowing to one word loses nothing.
            if (const auto word = PrefixedHex(typed, 4)) return Words(*word);
            const auto word = BinaryDigits(typed);
            return word ? Words(*word) : Refused(WriteFault::NotAValue);
        }
        default:
            break;
    }
    // A prefixed hexadecimal text is the raw value and bypasses scale and offset: with scale 0.1,
    // "0x00D7" writes 215, which reads as 21.5. Two-register types still go through the word
    // order. A text with too many digits falls through and is refused by the parsers below.
    if (const auto raw = PrefixedHex(typed, type.Registers() == 2 ? 8 : 4))
        return Words(type, *raw);
    // Handled apart because ParseRawWord accepts -32768 to -1 as two's complement, which the
    // limits of u16 in IntegerWords would refuse.
    if (IsUnscaledU16(description)) {
        const auto word = ParseRawWord(typed);
        return word ? Words(*word) : Refused(WriteFault::NotAValue);
    }
    const auto value = ParseDecimal(typed, format.decimalMark);
    if (!value) return Refused(WriteFault::NotAValue);
    if (type.kind == ValueKind::F32) return FloatWords(description, *value);
    return IntegerWords(description, *value);
}

WriteRange RangeOf(const ValueDescription& description, const NumberFormat& format) {
    const ValueKind kind = description.type.kind;
    if (kind == ValueKind::Hex || kind == ValueKind::Bin) return {"0x0000", "0xFFFF", {}};
    const auto [rawLowest, rawHighest] = RawLimits(kind);
    if (kind == ValueKind::Bit) return {"0", "1", {}};
    double lowest = rawLowest * description.scale + description.offset;
    double highest = rawHighest * description.scale + description.offset;
    // A negative scale turns the range around: s16 with scale -0.1 maps -32768 to 3276.8 and 32767
    // to -3276.7.
    if (lowest > highest) std::swap(lowest, highest);
    if (kind == ValueKind::F32) return {FloatText(lowest, format), FloatText(highest, format), {}};
    const int decimals = DecimalsOf(description);
    WriteRange range{FixedText(lowest, decimals, format), FixedText(highest, decimals, format), {}};
    // The step takes its decimals from the scale alone, while the limits also need those of the
    // offset: scale 0.5 with offset 0.25 shows limits with two decimals and the step "0.5". With
    // scale 1 the step stays empty.
    if (description.scale != 1)
        range.step = FixedText(std::abs(description.scale), DecimalsOf(description.scale), format);
    return range;
}

}  // namespace tessel::project
