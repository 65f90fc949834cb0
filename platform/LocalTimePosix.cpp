// The local calendar time on POSIX systems.
#include "platform/LocalTime.h"

namespace tessel::platform {

std::tm LocalCalendarTime(std::time_t moment) {
    std::tm local{};
    if (!::localtime_r(&moment, &local)) return {};
    return local;
}

}  // namespace tessel::platform
