// The byte map in words, in the language of the text table: uses of a byte, warnings.
#pragma once
#include <string>
#include <vector>

#include "localisation/UiTexts.h"
#include "outputs/ByteMap.h"

namespace tessel::outputs {

// The uses of one byte: "row 1 high, row 3 low".
std::string UsesText(const std::vector<ByteUse>& uses, const UiTextTable& texts);

// Row numbers as a list: "2, 7".
std::string RowsText(const std::vector<int>& rows);

// The warning about one byte, naming the table:
// "Modbus Read: PROFIBUS byte 5 is used by row 1 high, row 3 low".
std::string ByteUseLine(const DirectionByteMap& map, int byte, Text tableName,
                        const UiTextTable& texts);

// The warning about a byte used outside the data the master exchanges, naming the table:
// "Modbus Read: PROFIBUS byte 32 (row 5 high) lies outside the 32 input bytes that the master
// exchanges"; empty when the direction's last byte is not used.
std::string OutsideExchangeLine(const DirectionByteMap& map, Text tableName,
                                const UiTextTable& texts);

// The warning about one register address in several rows, naming the table:
// "Modbus Write: register address 100 is used in rows 2, 7".
std::string RepeatedRegisterLine(const RepeatedRegister& repeated, Text tableName,
                                 const UiTextTable& texts);

// The question Set Communication asks before it saves byte counts that leave rows outside the
// exchanged data: the rows of each table with its new count, and whether to save anyway.
std::string RowsLeftOutsideQuestion(const RowsLeftOutside& rows, ByteCounts after,
                                    const UiTextTable& texts);

}  // namespace tessel::outputs
