// The socket calls of Sockets.h on Windows, through Winsock.
#include "platform/Sockets.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <memory>

#include "platform/Win32Text.h"

namespace tessel::platform {
namespace {

// Winsock must be started before its first call; libmodbus starts it again for its own calls.
bool WinsockStarted() {
    // Initialised at the first call, once even with several threads; the outcome is kept, so a
    // start that failed is not tried again.
    static const bool started = [] {
        WSADATA data{};
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

}  // namespace

std::optional<std::string> LookUpIpv4(const std::string& host) {
    if (!WinsockStarted()) return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return std::nullopt;
    // Frees the whole list on either return below; the address is written into `text` before that
    // happens.
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owner(found, &::freeaddrinfo);
    char text[INET_ADDRSTRLEN] = {};
    // The cast holds because the hints ask for AF_INET alone, so each entry found carries a
    // sockaddr_in.
    auto* address = reinterpret_cast<sockaddr_in*>(found->ai_addr);
    if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) == nullptr) return std::nullopt;
    return std::string(text);
}

std::optional<std::uint16_t> BoundPort(std::intptr_t socket) {
    // A failed start gives the same answer as a port that the system cannot tell.
    if (!WinsockStarted()) return std::nullopt;
    sockaddr_storage address{};
    int length = sizeof address;
    if (::getsockname(static_cast<SOCKET>(socket), reinterpret_cast<sockaddr*>(&address),
                      &length) != 0)
        return std::nullopt;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    return std::nullopt;
}

void ResetOnClose(std::intptr_t socket) {
    // Turned on with a time of 0, linger makes closesocket drop unsent data and return without
    // waiting.
    linger abortive{};
    abortive.l_onoff = 1;
    abortive.l_linger = 0;
    ::setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_LINGER,
                 reinterpret_cast<const char*>(&abortive), sizeof abortive);
}

TcpConnection ConnectTcp(const std::string& ipv4, std::uint16_t port,
                         std::chrono::milliseconds wait) {
    using Result = TcpConnection::Result;
    if (!WinsockStarted()) return {Result::Failed, -1, "Winsock could not be started"};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, ipv4.c_str(), &address.sin_addr) != 1)
        return {Result::Failed, -1, "not an IPv4 address: " + ipv4};
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return {Result::Failed, -1, win32::SystemMessage(::WSAGetLastError())};
    // Set before connect, which would otherwise block for as long as the system likes, whatever
    // `wait` says.
    u_long nonBlocking = 1;
    ::ioctlsocket(s, FIONBIO, &nonBlocking);
    const int noDelay = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
                 sizeof noDelay);
    int error = 0;
    if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = ::WSAGetLastError();
        // This code means that the attempt is under way; any other is already the final error and
        // goes straight to the sorting at the end.
        if (error == WSAEWOULDBLOCK) {
            // A connection that fails shows in the exception set, not as writable.
            fd_set writable, failed;
            FD_ZERO(&writable);
            FD_ZERO(&failed);
            FD_SET(s, &writable);
            FD_SET(s, &failed);
            const auto ms = wait.count();
            // timeval takes seconds and microseconds: 1500 ms become 1 s and 500 * 1000 = 500000
            // µs.
            timeval limit{static_cast<long>(ms / 1000), static_cast<long>(ms % 1000) * 1000};
            // Winsock ignores the first argument, which on POSIX systems is the highest descriptor
            // plus one.
            const int ready = ::select(0, nullptr, &writable, &failed, &limit);
            if (ready == 0) {
                error = WSAETIMEDOUT;
            } else if (ready < 0) {
                error = ::WSAGetLastError();
            } else if (FD_ISSET(s, &writable)) {
                // `error` still holds WSAEWOULDBLOCK here and has to be cleared, or the connected
                // socket would be closed below as a failure.
                error = 0;
            } else {
                // Only the exception set is left: SO_ERROR replaces WSAEWOULDBLOCK with the real
                // cause, so that a refusal ends as Refused without using up the whole wait.
                int length = sizeof error;
                ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length);
            }
        }
    }
    // From here the caller owns the socket; the other outcomes close it first and hand back -1.
    if (error == 0) return {Result::Connected, static_cast<std::intptr_t>(s), {}};
    ::closesocket(s);
    if (error == WSAECONNREFUSED) return {Result::Refused, -1, {}};
    if (error == WSAETIMEDOUT) return {Result::TimedOut, -1, {}};
    return {Result::Failed, -1, win32::SystemMessage(static_cast<DWORD>(error))};
}

namespace {

using Deadline = std::chrono::steady_clock::time_point;

// Waits until `socket` can be read (or written) or `deadline` has passed; false then.
bool WaitReady(SOCKET socket, bool forWriting, Deadline deadline) {
    while (true) {
        // In microseconds, as timeval counts them, and rounded up so that a remainder below one
        // microsecond is not taken for a deadline already passed.
        const auto left = std::chrono::ceil<std::chrono::microseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        fd_set ready;
        // select empties the set when it runs out of time, so the set is filled again on each
        // turn.
        FD_ZERO(&ready);
        FD_SET(socket, &ready);
        // With 2.5 s left, 2500000 µs split into 2 s and 500000 µs.
        timeval limit{static_cast<long>(left.count() / 1'000'000),
                      static_cast<long>(left.count() % 1'000'000)};
        // A count of 0 does not end the wait by itself: the loop looks at the clock again, and
        // only a passed deadline gives false.
        const int count = forWriting ? ::select(0, nullptr, &ready, nullptr, &limit)
                                     : ::select(0, &ready, nullptr, nullptr, &limit);
        // An error shows in the next call's result.
        if (count != 0) return true;
    }
}

// The result of a failed send or receive with `error` from WSAGetLastError.
Transfer Failed(int error) {
    // These codes all say that the connection is gone or no longer usable, so the caller gets
    // Closed without a reason; other codes keep the system's words.
    if (error == WSAECONNRESET || error == WSAECONNABORTED || error == WSAENOTCONN ||
        error == WSAESHUTDOWN)
        return {Transfer::Result::Closed, {}};
    return {Transfer::Result::Failed, win32::SystemMessage(static_cast<DWORD>(error))};
}

// The most one call hands to Winsock, whose lengths are an int.
constexpr std::size_t kLargestCall = 1 << 20;

}  // namespace

Transfer SendAll(std::intptr_t socket, std::span<const std::uint8_t> bytes, Deadline deadline) {
    const auto s = static_cast<SOCKET>(socket);
    while (!bytes.empty()) {
        // Cut before the cast to int, so a large size cannot overflow it: 3 MiB go out in at least
        // three calls of at most 1048576 bytes each.
        const int length = static_cast<int>(std::min(bytes.size(), kLargestCall));
        // No flag is needed against SIGPIPE, since Windows has no such signal.
        const int sent = ::send(s, reinterpret_cast<const char*>(bytes.data()), length, 0);
        if (sent > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(sent));
            continue;
        }
        // Fetched before any other Winsock call, which could replace the thread's last error.
        const int error = ::WSAGetLastError();
        if (error != WSAEWOULDBLOCK) return Failed(error);
        // Reached only when the send buffer is full; once there is room, the loop sends on from
        // the first byte not yet taken.
        if (!WaitReady(s, true, deadline)) return {Transfer::Result::TimedOut, {}};
    }
    return {Transfer::Result::Done, {}};
}

Transfer ReceiveAll(std::intptr_t socket, std::span<std::uint8_t> into, Deadline deadline) {
    const auto s = static_cast<SOCKET>(socket);
    // A blocking socket would wait in recv beyond the deadline: only what is there is taken.
    while (!into.empty()) {
        // The wait comes before every recv, so a deadline that has already passed gives TimedOut
        // even if bytes are waiting; what earlier turns read stays in the caller's buffer.
        if (!WaitReady(s, false, deadline)) return {Transfer::Result::TimedOut, {}};
        const int length = static_cast<int>(std::min(into.size(), kLargestCall));
        const int got = ::recv(s, reinterpret_cast<char*>(into.data()), length, 0);
        if (got > 0) {
            // Moves the view past what arrived: after 7 of 20 bytes, the next recv writes at
            // offset 7 and asks for at most 13.
            into = into.subspan(static_cast<std::size_t>(got));
            continue;
        }
        // `length` is at least 1 here, so 0 means an orderly close by the peer before the buffer
        // was full.
        if (got == 0) return {Transfer::Result::Closed, {}};
        const int error = ::WSAGetLastError();
        // Readiness can turn out to be stale; WSAEWOULDBLOCK then leads back to the wait, still
        // under the same deadline.
        if (error != WSAEWOULDBLOCK) return Failed(error);
    }
    return {Transfer::Result::Done, {}};
}

}  // namespace tessel::platform
