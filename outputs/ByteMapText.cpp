// The byte map in words, in the language of the text table: uses of a byte, warnings.
#include "outputs/ByteMapText.h"

#include <tuple>

#include "localisation/FillText.h"

namespace tessel::outputs {

// Turns byte uses, row numbers and repeated registers into text by filling templates from the text
// table. UsesText and RowsText build the comma-separated lists, and the other functions put these
// into a template together with the table's name and a byte, address or count. The values are
// handed to FillText as a plain ordered list, so their order is part of the agreement with the
// texts.
std::string UsesText(const std::vector<ByteUse>& uses, const UiTextTable& texts) {
    std::string text;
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

std::string ByteUseLine(const DirectionByteMap& map, int byte, Text tableName,
                        const UiTextTable& texts) {
    return FillText(texts[Text::ByteUsedBy],
                    {texts[tableName], std::to_string(byte), UsesText(map.UsesOf(byte), texts)});
}

std::string OutsideExchangeLine(const DirectionByteMap& map, Text tableName,
                                const UiTextTable& texts) {
    // With 32 bytes exchanged this is byte 32, the first one after bytes 0 to 31. Used bytes
    // further out are not reported by this line.
    const int byte = map.ExchangedBytes();
    if (!map.UsedOutsideExchange(byte)) return {};
    const Text text = tableName == Text::ModbusWriteTab ? Text::WriteByteOutsideExchange
                                                        : Text::ReadByteOutsideExchange;
    // The same number goes in twice, first as the byte's address and last as the number of bytes
    // exchanged.
    return FillText(texts[text], {texts[tableName], std::to_string(byte),
                                  UsesText(map.UsesOf(byte), texts), std::to_string(byte)});
}

std::string RepeatedRegisterLine(const RepeatedRegister& repeated, Text tableName,
                                 const UiTextTable& texts) {
    return FillText(texts[Text::RegisterInRows],
                    {texts[tableName], std::to_string(repeated.address), RowsText(repeated.rows)});
}

std::string RowsLeftOutsideQuestion(const RowsLeftOutside& rows, ByteCounts after,
                                    const UiTextTable& texts) {
    std::string lines;
    // The tuples hold pointers to the row lists, so the lists are not copied. A table without rows
    // left outside adds no line.
    for (const auto& [table, numbers, count] :
         {std::tuple{Text::ModbusReadTab, &rows.read, after.in},
          std::tuple{Text::ModbusWriteTab, &rows.write, after.out}}) {
        if (numbers->empty()) continue;
        const Text line =
            numbers->size() == 1 ? Text::RowLeftOutsideLine : Text::RowsLeftOutsideLine;
        lines +=
            FillText(texts[line], {texts[table], RowsText(*numbers), std::to_string(count)}) + "\n";
    }
    // Each table line already ends in a newline, so the one added here makes a blank line before
    // the closing text. With both lists empty the question still comes back, only without table
    // lines; RowsLeftOutside::Empty() tells that case apart.
    return texts[Text::RowsLeftOutsideQuestion] + "\n\n" + lines + "\n" +
           texts[Text::RowsLeftOutsideSaveAnyway];
}

}  // namespace tessel::outputs
