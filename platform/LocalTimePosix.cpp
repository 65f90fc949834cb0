// The local calendar time on POSIX systems.
#include "platform/LocalTime.h"

namespace tessel::platform {

std::optional<std::tm> LocalCalendarTime(std::time_t moment) {
    std::tm local{};
    if (!::localtime_r(&moment, &local)) return std::nullopt;
    return local;
}

}  // namespace tessel::platform
