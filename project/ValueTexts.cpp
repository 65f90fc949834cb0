// Value descriptions and typed values in the user's words: the number format of the language in
// use and the messages of a description or a typed value that is refused.
#include "project/ValueTexts.h"

#include "localisation/FillText.h"

namespace tessel::project {
namespace {

// What the row's type takes: "a number from 0.0 to 6553.5 in steps of 0.1".
std::string WhatItTakes(const ValueDescription& description, const NumberFormat& format,
                        const UiTextTable& texts) {
    switch (description.type.kind) {
        case ValueKind::Hex:
            return texts[Text::TakesHex];
        case ValueKind::Bin:
            return texts[Text::TakesBinary];
        case ValueKind::Bit:
            return texts[Text::TakesBit];
        default:
            break;
    }
    const WriteRange range = RangeOf(description, format);
    if (range.step.empty())
        return FillText(texts[Text::TakesNumberRange], {range.lowest, range.highest});
    return FillText(texts[Text::TakesNumberSteps], {range.lowest, range.highest, range.step});
}

}  // namespace

NumberFormat NumberFormatOf(const UiTextTable& texts) {
    return {texts[Text::DecimalMark] == "," ? ',' : '.'};
}

std::string DescriptionFaultText(DescriptionFault fault, const DescriptionCells& cells,
                                 const UiTextTable& texts) {
    const std::string type =
        ParseValueType(cells.type) ? ValueTypeText(*ParseValueType(cells.type)) : cells.type;
    switch (fault) {
        case DescriptionFault::None:
            return {};
        case DescriptionFault::UnknownType:
            return FillText(texts[Text::ValueTypeUnknown], {cells.type});
        case DescriptionFault::ScaleNotNumber:
            return FillText(texts[Text::ScaleNotNumber], {cells.scale});
        case DescriptionFault::ScaleZero:
            return texts[Text::ScaleZero];
        case DescriptionFault::OffsetNotNumber:
            return FillText(texts[Text::OffsetNotNumber], {cells.offset});
        case DescriptionFault::ScaledRawBits:
            return FillText(texts[Text::ScaledRawBits], {type});
        case DescriptionFault::NoSecondRegister:
            return FillText(texts[Text::NoSecondRegister], {type});
        case DescriptionFault::ControlCharacter:
            return texts[Text::DescriptionControlCharacter];
    }
    return {};
}

std::string WriteRefusalText(const ValueDescription& description, std::uint16_t reg,
                             std::string_view typed, WriteFault fault, const NumberFormat& format,
                             const UiTextTable& texts) {
    if (fault == WriteFault::None) return {};
    if (fault == WriteFault::WordUnknown)
        return FillText(texts[Text::BitWordUnknown], {std::to_string(reg)});
    // A u16 without scale or offset takes what a register always took, and says so.
    if (description.type == ValueType{} && description.scale == 1 && description.offset == 0)
        return FillText(texts[Text::LiveBadValue], {std::string(typed)});
    std::string type = ValueTypeText(description.type);
    if (!description.unit.empty()) type += " (" + description.unit + ")";
    return FillText(texts[Text::ValueNotWritable],
                    {typed, type, WhatItTakes(description, format, texts)});
}

}  // namespace tessel::project
