// The calendar date and time of a moment in the machine's time zone.
#pragma once
#include <ctime>

// One file per system: LocalTimePosix.cpp (localtime_r) and LocalTimeWin32.cpp (localtime_s),
// both safe to call from any thread.
namespace tessel::platform {

// The local calendar time of `moment`; all fields zero when the system cannot convert it.
std::tm LocalCalendarTime(std::time_t moment);

}  // namespace tessel::platform
