// A value typed for a row of the Write table, in the row's type and unit, turned into the words
// to send, or the reason it cannot be sent in the user's words.
#include "modbus/TypedWrite.h"

#include "localisation/FillText.h"
#include "project/ValueTexts.h"

namespace tessel::modbus {

PreparedWrite PrepareWrite(const std::vector<LiveRow>& rows, std::size_t row,
                           std::string_view typed, const project::NumberFormat& format,
                           std::optional<std::uint16_t> currentWord, const UiTextTable& texts) {
    const LiveRow& target = rows.at(row);
    if (!target.reg) return {{}, WriteRefusal::NoRegister, texts[Text::LiveNoRegister]};
    if (target.partOfRow) {
        return {{},
                WriteRefusal::PartOfRow,
                FillText(texts[Text::PartOfRowNotWritable],
                         {std::to_string(target.number), std::to_string(*target.partOfRow)})};
    }
    const project::ParsedWrite parsed =
        project::ParseWriteValue(target.value, typed, format, currentWord);
    if (!parsed.Ok()) {
        return {{},
                parsed.fault == project::WriteFault::WordUnknown ? WriteRefusal::WordUnknown
                                                                 : WriteRefusal::Value,
                project::WriteRefusalText(target.value, *target.reg, typed, parsed.fault, format,
                                          texts)};
    }
    if (!WritableWords(rows, row, parsed.words)) {
        return {{},
                WriteRefusal::SecondNotInMap,
                FillText(texts[Text::SecondRegisterNotWritable],
                         {std::to_string(*target.reg + 1), std::to_string(target.number)})};
    }
    return {parsed.words, WriteRefusal::None, {}};
}

}  // namespace tessel::modbus
