// The socket calls of Sockets.h on POSIX systems.
#include "platform/Sockets.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <memory>

namespace tessel::platform {

// Looks up one IPv4 address for a host name, reads the port a socket is bound to, and arranges for
// a socket to close by reset. The functions share no state, and each narrows the socket it is
// given to an int descriptor. A failed look-up or port query gives an empty optional; ResetOnClose
// reports nothing.
std::optional<std::string> LookUpIpv4(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return std::nullopt;
    // Frees the whole result list on every return below, so the text must be copied out first.
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owner(found, &::freeaddrinfo);
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) == nullptr) return std::nullopt;
    return std::string(text);
}

std::optional<std::uint16_t> BoundPort(std::intptr_t socket) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(static_cast<int>(socket), reinterpret_cast<sockaddr*>(&address), &length) !=
        0)
        return std::nullopt;
    // Ports are stored in network byte order: bytes 0x1F 0x90 become 8080.
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    return std::nullopt;
}

void ResetOnClose(std::intptr_t socket) {
    // On with zero seconds makes close drop unsent data and send a reset.
    linger abortive{};
    abortive.l_onoff = 1;
    abortive.l_linger = 0;
    ::setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_LINGER,
                 reinterpret_cast<const char*>(&abortive), sizeof abortive);
}

}  // namespace tessel::platform
