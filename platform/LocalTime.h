// The calendar date and time of a moment in the machine's time zone.
#pragma once
#include <ctime>
#include <optional>

// One file per system: LocalTimePosix.cpp (localtime_r) and LocalTimeWin32.cpp (localtime_s),
// both safe to call from any thread.
namespace tessel::platform {

// The local calendar time of `moment`; nothing when the system cannot convert it (Windows'
// calendar refuses moments before 1970).
std::optional<std::tm> LocalCalendarTime(std::time_t moment);

}  // namespace tessel::platform
