// The byte map in words, in the language of the text table: uses of a byte, the summary line.
#include "outputs/ByteMapText.h"

#include "localisation/FillText.h"

namespace tessel::outputs {
namespace {

// "%1 thing used twice" in its singular or plural form; nothing for a count of 0.
void AddCount(std::string& line, int count, Text singular, Text plural, const UiTextTable& texts) {
    // Returning before the separator is added keeps a zero count from leaving a stray comma in the
    // line.
    if (count == 0) return;
    if (!line.empty()) line += ", ";
    line += FillText(texts[count == 1 ? singular : plural], {std::to_string(count)});
}

}  // namespace

std::string UsesText(const std::vector<ByteUse>& uses, const UiTextTable& texts) {
    std::string text;
    // The order is taken as given; lists from UsesOf are already sorted by row, with high before
    // low.
    for (const ByteUse& use : uses) {
        if (!text.empty()) text += ", ";
        const Text which = use.half == ByteHalf::High ? Text::ByteUseRowHigh : Text::ByteUseRowLow;
        text += FillText(texts[which], {std::to_string(use.row)});
    }
    return text;
}

std::string RowsText(const std::vector<int>& rows) {
    std::string text;
    for (int row : rows) {
        if (!text.empty()) text += ", ";
        text += std::to_string(row);
    }
    return text;
}

std::string DoubleUseSummary(const ByteMap& map, const UiTextTable& texts) {
    std::string line;
    // Each call appends to the same line. Counts of 2, 1 and 0 give two parts joined by one comma.
    AddCount(line, map.BytesUsedTwice(), Text::OneByteUsedTwice, Text::BytesUsedTwice, texts);
    AddCount(line, map.RepeatedRegisters(), Text::OneRegisterUsedTwice, Text::RegistersUsedTwice,
             texts);
    AddCount(line, map.BytesOutsideExchange(), Text::OneByteOutsideExchange,
             Text::BytesOutsideExchange, texts);
    // The joined parts fill a single placeholder of the surrounding sentence. That sentence is
    // skipped when there are no parts, so callers can test the result for being empty.
    return line.empty() ? line : FillText(texts[Text::SeeByteMap], {line});
}

std::string ByteUseLine(const DirectionByteMap& map, int byte, Text tableName,
                        const UiTextTable& texts) {
    // The number of uses is not checked here: a byte with one use or none still gives a line, so
    // the caller picks the bytes worth reporting.
    return FillText(texts[Text::ByteUsedBy],
                    {texts[tableName], std::to_string(byte), UsesText(map.UsesOf(byte), texts)});
}

std::string OutsideExchangeLine(const DirectionByteMap& map, Text tableName,
                                const UiTextTable& texts) {
    // One number serves as both count and index. With a byte count of 32 the exchanged bytes are 0
    // to 31, and 32 is the extra last byte. That is why it is passed twice below, first as the
    // byte and then as the count.
    const int byte = map.ExchangedBytes();
    if (!map.UsedOutsideExchange(byte)) return {};
    // Every table name other than ModbusWriteTab gets the wording for the read direction.
    const Text text = tableName == Text::ModbusWriteTab ? Text::WriteByteOutsideExchange
                                                        : Text::ReadByteOutsideExchange;
    return FillText(texts[text], {texts[tableName], std::to_string(byte),
                                  UsesText(map.UsesOf(byte), texts), std::to_string(byte)});
}

std::string RepeatedRegisterLine(const RepeatedRegister& repeated, Text tableName,
                                 const UiTextTable& texts) {
    // The rows are listed as stored, which is ascending when BuildDirectionMap made the entry.
    return FillText(texts[Text::RegisterInRows],
                    {texts[tableName], std::to_string(repeated.address), RowsText(repeated.rows)});
}

}  // namespace tessel::outputs
