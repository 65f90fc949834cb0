// Moments as text: ISO 8601 in UTC, written and read back without the C library's calendar calls
// (which share one buffer between threads), and the local date and time that people read.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tessel::platform {

// "2026-12-18T09:15:30.250Z" with milliseconds, "2026-12-18T09:15:30Z" without.
std::string UtcText(std::chrono::system_clock::time_point moment, bool milliseconds = true);

// The moment of a text that UtcText writes (either form); nothing for any other text, also for
// a date that does not exist (2026-02-30) or a year outside 1970 to 9999.
std::optional<std::chrono::system_clock::time_point> ParseUtcText(std::string_view text);

// "YYYY-MM-DD HH:MM", or with `seconds` "YYYY-MM-DD HH:MM:SS", in the machine's local time zone.
std::string LocalTimeText(std::chrono::system_clock::time_point moment, bool seconds = false);

}  // namespace tessel::platform
