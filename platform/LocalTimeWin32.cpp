// The local calendar time on Windows.
#include "platform/LocalTime.h"

namespace tessel::platform {

std::optional<std::tm> LocalCalendarTime(std::time_t moment) {
    std::tm local{};
    if (::localtime_s(&local, &moment) != 0) return std::nullopt;
    return local;
}

}  // namespace tessel::platform
