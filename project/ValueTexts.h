// Value descriptions and typed values in the user's words: the number format of the language in
// use and the messages of a description or a typed value that is refused.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "localisation/UiTexts.h"
#include "project/ValueCodec.h"
#include "project/ValueDescription.h"

namespace tessel::project {

// The number format of the language in use: its decimal mark (a language file says ',' or '.';
// anything else is a point).
NumberFormat NumberFormatOf(const UiTextTable& texts);

// Why a description's cells are refused, in the words that follow a row's "Error row n" text:
// "!! Scale \"x\" is not a number". Empty for no fault.
std::string DescriptionFaultText(DescriptionFault fault, const DescriptionCells& cells,
                                 const UiTextTable& texts);

// Why a typed value cannot be written into `reg`: "\"21.55\" cannot be written as u16: a number
// from 0.0 to 6553.5 in steps of 0.1." or, for a bit whose word is not known, which register to
// read first. Empty for no fault.
std::string WriteRefusalText(const ValueDescription& description, std::uint16_t reg,
                             std::string_view typed, WriteFault fault, const NumberFormat& format,
                             const UiTextTable& texts);

}  // namespace tessel::project
