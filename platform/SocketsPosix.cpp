// The socket calls of Sockets.h on POSIX systems.
#include "platform/Sockets.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>

namespace tessel::platform {

// Moves bytes over TCP with POSIX calls and keeps connecting, sending and receiving within a
// steady-clock deadline; the name lookup has no such limit. ConnectTcp starts a non-blocking
// connect and has ConnectionError wait for its outcome, while SendAll and ReceiveAll try the
// transfer first and turn to WaitReady only when the system would block. WaitReady does not tell a
// ready socket from a broken one: the call after it finds the error, which Failed sorts into
// Closed or Failed. The calls share no state, and a connected socket belongs to the caller, who
// has to close it.
std::optional<std::string> LookUpIpv4(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return std::nullopt;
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
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    // Both families keep the port in network byte order: port 502 lies in memory as the bytes 0x01
    // 0xF6, and ntohs turns them into 502 on any machine.
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    return std::nullopt;
}

void ResetOnClose(std::intptr_t socket) {
    // With a linger time of 0, close also throws away whatever is still waiting to be sent.
    linger abortive{};
    abortive.l_onoff = 1;
    abortive.l_linger = 0;
    ::setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_LINGER,
                 reinterpret_cast<const char*>(&abortive), sizeof abortive);
}

namespace {

using Deadline = std::chrono::steady_clock::time_point;

// Waits until `socket` is ready for `events` or `deadline` has passed; false then.
bool WaitReady(int socket, short events, Deadline deadline) {
    while (true) {
        // Rounded up, so that 0.3 ms left still waits 1 ms; rounded down it would become 0 and end
        // the wait before the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd watched{socket, events, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        // An error or hang-up shows in the next call's result.
        if (ready > 0) return true;
        // An interrupted poll, like one that ran out (0), goes round again, and the time left is
        // worked out anew, so signals cannot stretch the wait.
        if (ready < 0 && errno != EINTR) return true;
    }
}

// How the connection attempt of the non-blocking `socket` ended, waiting until `deadline`: 0 when
// connected, else the system's error (ETIMEDOUT when the wait ran out).
int ConnectionError(int socket, Deadline deadline) {
    if (!WaitReady(socket, POLLOUT, deadline)) return ETIMEDOUT;
    // Writable only means that the attempt is over, well or badly; SO_ERROR tells which, with 0
    // for a connection that stands.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
    return error;
}

// The result of a failed send or receive with `error` in errno.
Transfer Failed(int error) {
    if (error == ECONNRESET || error == EPIPE || error == ENOTCONN)
        return {Transfer::Result::Closed, {}};
    return {Transfer::Result::Failed, std::system_category().message(error)};
}

// EINTR counts too: the callers then wait for readiness and try again, which suits an interrupted
// call as well as a full or empty buffer.
bool WouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

}  // namespace

TcpConnection ConnectTcp(const std::string& ipv4, std::uint16_t port,
                         std::chrono::milliseconds wait) {
    using Result = TcpConnection::Result;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, ipv4.c_str(), &address.sin_addr) != 1)
        return {Result::Failed, -1, "not an IPv4 address: " + ipv4};
    // Non-blocking from the start, so that connect returns at once and the deadline governs the
    // wait; close-on-exec keeps programs started later from inheriting the socket.
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (s < 0) return {Result::Failed, -1, std::system_category().message(errno)};
    const int noDelay = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    int error = 0;
    if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = errno;
        // An interrupted connect goes on in the background like one in progress, so its outcome is
        // waited for instead of calling connect a second time.
        if (error == EINPROGRESS || error == EINTR) error = ConnectionError(s, deadline);
    }
    // Only here does the socket pass to the caller; every other outcome closes it below and
    // returns -1.
    if (error == 0) return {Result::Connected, s, {}};
    ::close(s);
    if (error == ECONNREFUSED) return {Result::Refused, -1, {}};
    if (error == ETIMEDOUT) return {Result::TimedOut, -1, {}};
    return {Result::Failed, -1, std::system_category().message(error)};
}

Transfer SendAll(std::intptr_t socket, std::span<const std::uint8_t> bytes, Deadline deadline) {
    const int s = static_cast<int>(socket);
    while (!bytes.empty()) {
        // MSG_DONTWAIT keeps this one call from blocking even on a blocking socket, so all waiting
        // happens in WaitReady.
        const ssize_t sent = ::send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            // A send may take only part: if 8 of 12 bytes went, the view now holds the last 4 for
            // the next turn.
            bytes = bytes.subspan(static_cast<std::size_t>(sent));
        } else if (sent < 0 && !WouldBlock(errno)) {
            return Failed(errno);
        } else if (!WaitReady(s, POLLOUT, deadline)) {
            return {Transfer::Result::TimedOut, {}};
        }
    }
    return {Transfer::Result::Done, {}};
}

Transfer ReceiveAll(std::intptr_t socket, std::span<std::uint8_t> into, Deadline deadline) {
    const int s = static_cast<int>(socket);
    while (!into.empty()) {
        // Reading comes before waiting, so bytes that have already arrived are taken even when the
        // deadline has passed.
        const ssize_t got = ::recv(s, into.data(), into.size(), MSG_DONTWAIT);
        if (got > 0) {
            into = into.subspan(static_cast<std::size_t>(got));
        } else if (got == 0) {
            // The space asked for is never empty inside the loop, so 0 can only mean that the peer
            // ended the connection in order.
            return {Transfer::Result::Closed, {}};
        } else if (!WouldBlock(errno)) {
            return Failed(errno);
        } else if (!WaitReady(s, POLLIN, deadline)) {
            return {Transfer::Result::TimedOut, {}};
        }
    }
    return {Transfer::Result::Done, {}};
}

}  // namespace tessel::platform
