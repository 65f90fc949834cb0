// HTTP GET for the version check: what every system shares.
#include "platform/HttpGet.h"

namespace tessel::platform {

std::optional<std::string> HttpGet(const std::string& url) {
    return HttpGetDetailed(url).body;
}

}  // namespace tessel::platform
