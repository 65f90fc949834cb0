// The texts and colours of the updater's three status lines.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// What the three status lines of the updater window show for each status code, the progress of a
// transfer, and the protection words the updater accepts.
namespace updater {

enum class StatusLine { Init, Firmware, Project };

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

struct StatusLook {
    std::string_view Text;
    Rgb Colour;
};

// Text and colour of a code on a line; nothing for a code that line does not use.
std::optional<StatusLook> StatusOf(StatusLine line, int code);

// The line's name on standard output: "INIT", "FIRMWARE", "PROJECT".
std::string_view LineName(StatusLine line);

// Status codes, named where the sequence sets them.
inline constexpr int kInitWaiting = 0, kInitOk = 1, kInitNotFound = 2, kInitProtection = 3;
inline constexpr int kPartNotUsed = 0, kPartWaiting = 1, kPartOk = 2, kPartWriting = 3,
                     kPartReading = 4, kPartError = 5, kPartErrorAfterRead = 6,
                     kPartFileMissing = 7, kFirmwareProtection = 8, kProjectProtection = 9;

// Percentage of a transfer done, for a bar of 0 to 100: 0 before the first block or for an empty
// range, never above 100.
int ProgressPercent(std::uint32_t address, std::uint32_t start, std::uint32_t end);

// The protection word of the device family that the updater may write to; a device that has
// none reads 0, which is accepted too. Anything else, or no answer (-1), is refused.
inline constexpr std::uint32_t kAcceptedProtection = 0x4810A5C3;
bool ProtectionAccepted(std::int32_t word);

}  // namespace updater
