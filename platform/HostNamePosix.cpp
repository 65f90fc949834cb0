// The host name through gethostname().
#include <unistd.h>

#include <array>

#include "platform/HostName.h"

namespace tessel::platform {

std::string HostName() {
    std::array<char, 256> name{};
    // A name cut to the buffer need not end in a zero byte: the last one stays zero.
    if (::gethostname(name.data(), name.size() - 1) != 0) return {};
    return name.data();
}

}  // namespace tessel::platform
