// The texts and colours of the updater's three status lines.
#include "serial_updater/UpdateStatus.h"

#include <array>

namespace updater {
namespace {

using Line_Looks = std::array<std::optional<Status_Look>, 10>;

constexpr Line_Looks Init_Looks{{
    Status_Look{"Waiting...", Black},
    Status_Look{"OK", Lime},
    Status_Look{"Device Not Found", Red},
    Status_Look{"PROTECTION", Red},
}};

constexpr Line_Looks Part_Looks(std::string_view missing_file, bool firmware) {
    Line_Looks looks{{
        Status_Look{"Not Used", Grey},
        Status_Look{"Waiting...", Black},
        Status_Look{"OK", Lime},
        Status_Look{"Write in Progress...", Green},
        Status_Look{"Read in Progress...", Blue},
        Status_Look{"Error", Red},
        Status_Look{"Error After Read", Red},
        Status_Look{missing_file, Red},
    }};
    looks[firmware ? 8 : 9] = Status_Look{"PROTECTION", Red};
    return looks;
}

constexpr Line_Looks Firmware_Looks = Part_Looks("File Firmware not found", true);
constexpr Line_Looks Project_Looks = Part_Looks("File Project not found", false);

}  // namespace

std::optional<Status_Look> Status_Of(Status_Line line, int code) {
    if (code < 0 || code >= static_cast<int>(Init_Looks.size())) return std::nullopt;
    switch (line) {
        case Status_Line::Init:
            return Init_Looks[code];
        case Status_Line::Firmware:
            return Firmware_Looks[code];
        case Status_Line::Project:
            return Project_Looks[code];
    }
    return std::nullopt;
}

std::string_view Line_Name(Status_Line line) {
    switch (line) {
        case Status_Line::Init:
            return "INIT";
        case Status_Line::Firmware:
            return "FIRMWARE";
        case Status_Line::Project:
            return "PROJECT";
    }
    return {};
}

int Progress_Percent(std::uint32_t address, std::uint32_t start, std::uint32_t end) {
    if (address == start || end == start) return 0;
    auto percent = (std::int64_t{address} - start) * 100 / (std::int64_t{end} - start);
    if (percent > 100) return 100;
    return percent < 0 ? 0 : static_cast<int>(percent);
}

bool Protection_Accepted(std::int32_t word) {
    return word == 0 || static_cast<std::uint32_t>(word) == Accepted_Protection;
}

}  // namespace updater
