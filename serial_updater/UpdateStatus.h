// The texts and colours of the updater's three status lines.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// What the three status lines of the updater window show for each status code, the progress of a
// transfer, and the protection words the updater accepts.
namespace updater {

enum class Status_Line { Init, Firmware, Project };

struct Rgb {
    int Red, Green, Blue;
    bool operator==(const Rgb&) const = default;
};
inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb Grey{128, 128, 128};
inline constexpr Rgb Lime{0, 255, 0};
inline constexpr Rgb Green{0, 128, 0};
inline constexpr Rgb Red{255, 0, 0};
inline constexpr Rgb Blue{0, 0, 255};

struct Status_Look {
    std::string_view Text;
    Rgb Colour;
};

// Text and colour of a code on a line; nothing for a code that line does not use.
std::optional<Status_Look> Status_Of(Status_Line line, int code);

// The line's name on standard output: "INIT", "FIRMWARE", "PROJECT".
std::string_view Line_Name(Status_Line line);

// Status codes, named where the sequence sets them.
inline constexpr int Init_Waiting = 0, Init_Ok = 1, Init_Not_Found = 2, Init_Protection = 3;
inline constexpr int Part_Not_Used = 0, Part_Waiting = 1, Part_Ok = 2, Part_Writing = 3,
                     Part_Reading = 4, Part_Error = 5, Part_Error_After_Read = 6,
                     Part_File_Missing = 7, Firmware_Protection = 8, Project_Protection = 9;

// Percentage of a transfer done, for a bar of 0 to 100: 0 before the first block or for an empty
// range, never above 100.
int Progress_Percent(std::uint32_t address, std::uint32_t start, std::uint32_t end);

// The protection word of the device family that the updater may write to; a device that has
// none reads 0, which is accepted too. Anything else, or no answer (-1), is refused.
inline constexpr std::uint32_t Accepted_Protection = 0x4810A5C3;
bool Protection_Accepted(std::int32_t word);

}  // namespace updater
