// The configuration check in front of every command that compiles an image or sends one.
#pragma once
#include <ostream>
#include <string>

#include "project/Configuration.h"

namespace tessel::cli {

// What the checked configuration is about to become: an image compiled from it (bank,
// update --compile --no-config), an image compiled and sent (update --compile), or the bank.bin
// compiled earlier, sent as it is (update).
enum class CheckedStep { Compiling, CompilingToSend, Sending };

// Runs the configuration check (the one tessel-cli check and the window's Update Device run).
// Without errors: empty. A configuration that names no device generation is refused whatever
// noCheck says, with the reason alone. With errors and without noCheck: the checker's error lines
// and a last line saying that nothing was written or sent and what to do; the caller stops there.
// With noCheck the same error lines and a note on what happens instead go to `notes`, and the
// result is empty: compiled, the image then holds each value's low-order bits, as its format stores
// them.
std::string CheckRefusal(const project::Configuration& config, CheckedStep step, bool noCheck,
                         std::ostream& notes);

}  // namespace tessel::cli
