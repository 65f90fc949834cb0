// Splits a command-line text into arguments by the updater's own quoting rule.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tessel::platform {

// Splits a command-line text into arguments, the way the serial updater reads its own: runs of
// characters with codes 1 to 32 outside double quotes separate arguments; a double quote opens or
// closes a quoted stretch and is removed; a backslash is an ordinary character, also before a
// quote; empty quote pairs at the start of an argument are skipped. Empty arguments are dropped.
std::vector<std::string> SplitCommandLine(std::string_view text);

// What follows the program's name in a whole command line as Windows hands it to a program: the
// name runs to the next double quote when it starts with one, else to the first blank or tab;
// the blanks after it are dropped too.
std::string_view AfterProgramName(std::string_view commandLine);

}  // namespace tessel::platform
