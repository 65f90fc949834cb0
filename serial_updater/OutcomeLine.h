// The outcome as one line of text that another program reads: the updater hands it to the
// configurator on its standard output.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "serial_updater/Outcome.h"

// One line, "OUTCOME: " and then words that each say key=value, for the run and for each part:
//
//   OUTCOME: status=4 mode=update port=/dev/ttyUSB0 device=ready;step=check
//   firmware=no-answer;step=write;address=0x4080;tries=3 configuration=not-reached
//
// (on one line). A part's value is its kind, then its fields as key=value after semicolons:
// step, address (hexadecimal), tries, count, word (hexadecimal), path, detail; a field that says
// nothing is left out. Values take %XX for a byte that is a blank, a control character, "%", ";"
// or "="; other bytes (UTF-8 names) stay as they are. A reader ignores keys it does not know.
namespace updater {

inline constexpr std::string_view kOutcomeLinePrefix = "OUTCOME: ";

std::string FormatOutcomeLine(const SequenceOutcome& outcome);

// The outcome of one such line (with or without its prefix); nothing when it is none.
std::optional<SequenceOutcome> ParseOutcomeLine(std::string_view line);

// The outcome in a program's standard output: its last outcome line; nothing when it has none.
std::optional<SequenceOutcome> FindOutcome(std::string_view output);

}  // namespace updater
