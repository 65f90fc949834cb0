// Texts with numbered places for the values they name: "%1 PROFIBUS bytes used twice".
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace tessel {

// The text with each place %1 .. %9 replaced by the value of that number, in one pass, so a value
// that itself holds "%1" stays as it is. A place without a value, and every other "%", stays.
// A translation may put the places in any order.
std::string FillText(std::string_view text, std::initializer_list<std::string_view> values);

}  // namespace tessel
