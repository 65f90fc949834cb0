// Moments as text: ISO 8601 in UTC, written and read back without the C library's calendar calls
// (which share one buffer between threads), and the local date and time that people read.
#include "platform/TimeText.h"

#include <cstdio>
#include <ctime>

#include "platform/LocalTime.h"

namespace tessel::platform {
namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr int kFirstYear = 1970;
constexpr int kLastYear = 9999;

// The digits of text[from, from + count) as a number; nothing when one is not a digit.
std::optional<int> Digits(std::string_view text, std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::string UtcText(std::chrono::system_clock::time_point moment, bool milliseconds) {
    const auto since = std::chrono::floor<std::chrono::milliseconds>(moment);
    const sys_days day = std::chrono::floor<days>(since);
    const year_month_day date(day);
    const std::chrono::hh_mm_ss time(since - day);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    std::string result = text;
    if (milliseconds) {
        std::snprintf(text, sizeof text, ".%03d", static_cast<int>(time.subseconds().count()));
        result += text;
    }
    return result + "Z";
}

std::optional<std::chrono::system_clock::time_point> ParseUtcText(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS, then ".mmm" or nothing, then "Z".
    constexpr std::size_t kSeconds = 19;
    if (text.size() != kSeconds + 1 && text.size() != kSeconds + 5) return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' ||
        text.back() != 'Z')
        return std::nullopt;
    const auto year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    const auto hour = Digits(text, 11, 2), minute = Digits(text, 14, 2),
               second = Digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    std::optional<int> millis = 0;
    if (text.size() == kSeconds + 5)
        millis = text[kSeconds] == '.' ? Digits(text, kSeconds + 1, 3) : std::nullopt;
    if (!millis || *year < kFirstYear || *year > kLastYear || *hour > 23 || *minute > 59 ||
        *second > 59)
        return std::nullopt;
    const year_month_day date{std::chrono::year(*year),
                              std::chrono::month(static_cast<unsigned>(*month)),
                              std::chrono::day(static_cast<unsigned>(*day))};
    if (!date.ok()) return std::nullopt;
    return std::chrono::system_clock::time_point(sys_days(date)) + std::chrono::hours(*hour) +
           std::chrono::minutes(*minute) + std::chrono::seconds(*second) +
           std::chrono::milliseconds(*millis);
}

std::string LocalTimeText(std::chrono::system_clock::time_point moment, bool seconds) {
    const std::time_t t = std::chrono::system_clock::to_time_t(moment);
    const std::tm local = LocalCalendarTime(t);
    char text[32] = {};
    std::strftime(text, sizeof text, seconds ? "%Y-%m-%d %H:%M:%S" : "%Y-%m-%d %H:%M", &local);
    return text;
}

}  // namespace tessel::platform
