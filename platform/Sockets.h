// The few socket calls that the Modbus code needs beside libmodbus: a host name looked up to an
// IPv4 address, the port the system chose for a listening socket, and sending and receiving on a
// connected socket within a deadline.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// One file per system holds the calls: SocketsPosix.cpp (getaddrinfo, getsockname) and
// SocketsWin32.cpp (the same through Winsock).
namespace tessel::platform {

// The first IPv4 address of `host` in dotted-quad form, as the system's resolver gives it (the
// hosts file first, then DNS); no value when the name is unknown. The lookup takes as long as
// the resolver takes.
std::optional<std::string> LookUpIpv4(const std::string& host);

// The local port of the bound socket `socket` (a descriptor, or a Windows socket handle); no value
// when the system cannot say.
std::optional<std::uint16_t> BoundPort(std::intptr_t socket);

// The next close of `socket` sends a reset instead of an orderly end (a linger time of 0), as a
// device that restarts answers a connection it no longer knows; for the test device.
void ResetOnClose(std::intptr_t socket);

// How a send or a receive on a connected socket ended; `reason` holds the system's words with
// Failed.
struct Transfer {
    enum class Result { Done, TimedOut, Closed, Failed } result = Result::Failed;
    std::string reason;
};

// Sends all of `bytes` on the connected `socket` (blocking or not) before `deadline`. Closed when
// the peer has closed or reset the connection; never raises SIGPIPE.
Transfer SendAll(std::intptr_t socket, std::span<const std::uint8_t> bytes,
                 std::chrono::steady_clock::time_point deadline);

// Fills all of `into` from the connected `socket` (blocking or not) before `deadline`: however the
// bytes trickle in, the wait as a whole ends at the deadline (TimedOut, with what arrived so far
// in `into`). Closed when the peer closes or resets the connection first.
Transfer ReceiveAll(std::intptr_t socket, std::span<std::uint8_t> into,
                    std::chrono::steady_clock::time_point deadline);

// How a TCP connection attempt ended; `socket` is the connected socket (non-blocking, Nagle's
// delay off), `reason` the system's words for Failed.
struct TcpConnection {
    enum class Result { Connected, Refused, TimedOut, Failed } result = Result::Failed;
    std::intptr_t socket = -1;
    std::string reason;
};

// Connects to `ipv4`:`port`, waiting at most `wait`. A refusal is told as soon as the system
// knows it (libmodbus on Windows waits only for the socket to become writable, which a refused
// connection never does, and so reports a refusal as a time-out after the whole wait); the Modbus
// client makes its connections here on every system and hands them to libmodbus.
TcpConnection ConnectTcp(const std::string& ipv4, std::uint16_t port,
                         std::chrono::milliseconds wait);

}  // namespace tessel::platform
