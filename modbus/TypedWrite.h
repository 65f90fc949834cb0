// A value typed for a row of the Write table, in the row's type and unit, turned into the words
// to send, or the reason it cannot be sent in the user's words. The Live window's Send column and
// tessel-cli write take values this one way.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "localisation/UiTexts.h"
#include "modbus/LiveMap.h"
#include "modbus/LiveSession.h"
#include "project/ValueCodec.h"

namespace tessel::modbus {

// Why a typed value is not sent.
enum class WriteRefusal {
    None,
    NoRegister,      // the row's address is not a register
    PartOfRow,       // the row is the second register of another row's 32-bit value
    Value,           // the row's type does not take the value
    WordUnknown,     // a bit, and the word it belongs to has not been read or sent
    SecondNotInMap,  // the second register of the 32-bit value has no row of the Write table
};

struct PreparedWrite {
    std::optional<WriteWords> words;  // none: refused
    WriteRefusal refusal = WriteRefusal::None;
    std::string message;  // why, in the user's words, when refused
};

// The words for `row` of the Write table's `rows`: refused for a row without a register, for a
// row that is part of another row's 32-bit value, for a value its type does not take
// (project::ParseWriteValue; a bit is set into `currentWord`, the word last read or sent), and
// for a 32-bit value whose second register has no row of the Write table.
PreparedWrite PrepareWrite(const std::vector<LiveRow>& rows, std::size_t row,
                           std::string_view typed, const project::NumberFormat& format,
                           std::optional<std::uint16_t> currentWord, const UiTextTable& texts);

}  // namespace tessel::modbus
