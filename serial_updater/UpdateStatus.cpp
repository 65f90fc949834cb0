// The texts and colours of the updater's three status lines.
#include "serial_updater/UpdateStatus.h"

#include <array>

namespace updater {
namespace {

using LineLooks = std::array<std::optional<StatusLook>, 10>;

// Indexed by status code. Codes 4 to 9 stay empty, so StatusOf returns nothing for them on this
// line.
constexpr LineLooks kInitLooks{{
    StatusLook{"Waiting...", Black},
    StatusLook{"OK", Lime},
    StatusLook{"Device Not Found", Red},
    StatusLook{"PROTECTION", Red},
}};

// Both parts share codes 0 to 7. PROTECTION is 8 for the firmware and 9 for the configuration, and
// the other of the two stays empty.
constexpr LineLooks PartLooks(std::string_view missing_file, bool firmware) {
    LineLooks looks{{
        StatusLook{"Not Used", Grey},
        StatusLook{"Waiting...", Black},
        StatusLook{"OK", Lime},
        StatusLook{"Write in Progress...", Green},
        StatusLook{"Read in Progress...", Blue},
        StatusLook{"Error", Red},
        StatusLook{"Error After Read", Red},
        StatusLook{missing_file, Red},
    }};
    looks[firmware ? 8 : 9] = StatusLook{"PROTECTION", Red};
    return looks;
}

constexpr LineLooks kFirmwareLooks = PartLooks("File Firmware not found", true);
constexpr LineLooks kProjectLooks = PartLooks("File Project not found", false);

}  // namespace

std::optional<StatusLook> StatusOf(StatusLine line, int code) {
    // The three tables have the same size, so this one test guards the indexing of each.
    if (code < 0 || code >= static_cast<int>(kInitLooks.size())) return std::nullopt;
    switch (line) {
        case StatusLine::Init:
            return kInitLooks[code];
        case StatusLine::Firmware:
            return kFirmwareLooks[code];
        case StatusLine::Project:
            return kProjectLooks[code];
    }
    return std::nullopt;
}

std::string_view LineName(StatusLine line) {
    switch (line) {
        case StatusLine::Init:
            return "INIT";
        case StatusLine::Firmware:
            return "FIRMWARE";
        case StatusLine::Project:
            return "PROJECT";
    }
    return {};
}

// Percent of the way from start to end, held within 0 to 100: address 150 between 100 and 300
// gives 50 * 100 / 200 = 25. An empty range returns 0 before the division.
int ProgressPercent(std::uint32_t address, std::uint32_t start, std::uint32_t end) {
    if (address == start || end == start) return 0;
    // In 64 bits an address below start comes out negative, and so as 0, instead of wrapping to a
    // huge value, and the product with 100 cannot overflow.
    auto percent = (std::int64_t{address} - start) * 100 / (std::int64_t{end} - start);
    if (percent > 100) return 100;
    return percent < 0 ? 0 : static_cast<int>(percent);
}

bool ProtectionAccepted(std::int32_t word) {
    // The cast compares bit patterns, so a word that reads as negative can still match the
    // unsigned constant.
    return word == 0 || static_cast<std::uint32_t>(word) == kAcceptedProtection;
}

}  // namespace updater
