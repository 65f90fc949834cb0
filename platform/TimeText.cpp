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
// The clock's nanoseconds reach into April 2262 only: a later moment would overflow.
constexpr int kLastYear = 2261;

// The digits of text[from, from + count) as a number; nothing when one is not a digit.
std::optional<int> Digits(std::string_view text, std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The calendar fields of a moment in UTC, computed here for any year.
std::tm UtcCalendar(std::chrono::sys_seconds moment) {
    const sys_days day = std::chrono::floor<days>(moment);
    const year_month_day date(day);
    const std::chrono::hh_mm_ss time(moment - day);
    std::tm fields{};
    fields.tm_year = static_cast<int>(date.year()) - 1900;
    fields.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    fields.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    fields.tm_hour = static_cast<int>(time.hours().count());
    fields.tm_min = static_cast<int>(time.minutes().count());
    fields.tm_sec = static_cast<int>(time.seconds().count());
    return fields;
}

}  // namespace

std::string UtcText(std::chrono::system_clock::time_point moment, bool milliseconds) {
    const auto since = std::chrono::floor<std::chrono::milliseconds>(moment);
    const auto whole = std::chrono::floor<std::chrono::seconds>(since);
    const std::tm f = UtcCalendar(whole);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", f.tm_year + 1900,
                  f.tm_mon + 1, f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec);
    std::string result = text;
    if (milliseconds) {
        std::snprintf(text, sizeof text, ".%03d", static_cast<int>((since - whole).count()));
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

// Callers cut parts out of this text (the trend's clock times), so it keeps its layout for any
// moment: one that the system's calendar cannot place is written in UTC, the best it can be.
std::string LocalTimeText(std::chrono::system_clock::time_point moment, bool seconds) {
    const auto whole = std::chrono::floor<std::chrono::seconds>(moment);
    const std::tm f =
        LocalCalendarTime(std::chrono::system_clock::to_time_t(whole)).value_or(UtcCalendar(whole));
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", f.tm_year + 1900, f.tm_mon + 1,
                  f.tm_mday, f.tm_hour, f.tm_min);
    std::string result = text;
    if (seconds) {
        std::snprintf(text, sizeof text, ":%02d", f.tm_sec);
        result += text;
    }
    return result;
}

}  // namespace tessel::platform
