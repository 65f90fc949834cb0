// The outcome in words: the reason line under the updater's status lines, on tessel-cli's standard
// error and in the configurator's serial dialog, from the one text table.
#pragma once
#include <cstdint>
#include <string>

#include "localisation/UiTexts.h"
#include "serial_updater/BootWorker.h"
#include "serial_updater/Outcome.h"

namespace updater {

// A device address as the frames carry it, six hexadecimal digits: "004080".
std::string AddressText(std::uint32_t address);

// What happened to this part, where, and what to do next; empty for a part that came to what was
// asked (or was not asked for) and for one not reached.
std::string PartReason(const PartOutcome& part, const SequenceOutcome& outcome,
                       const tessel::UiTextTable& texts);

// The reason line of the whole run: the reason of the part that failed first, then, when the
// firmware is left partial, that the device must be updated again before it leaves boot mode;
// when nothing failed, that the run is done.
std::string ReasonText(const SequenceOutcome& outcome, const tessel::UiTextTable& texts);

// Beside a part's "Waiting..." when it will not run after the device check or an earlier part
// failed ("will not run"; the reason line says why). Empty for a part that is not NotReached.
std::string NotRunNote(const PartOutcome& part, const tessel::UiTextTable& texts);

// While a block is tried again: what went wrong and which try comes ("No answer at 0x004080:
// trying again, 2 of 9."); empty while no try of the block has failed.
std::string RetryNotice(std::uint32_t address, const RetryState& retrying,
                        const tessel::UiTextTable& texts);

// While the device has not answered the try under way for a while: that it is awaited.
std::string WaitingNotice(std::uint32_t address, const tessel::UiTextTable& texts);

}  // namespace updater
