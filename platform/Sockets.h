// The few socket calls that the Modbus code needs beside libmodbus: a host name looked up to an
// IPv4 address, and the port the system chose for a listening socket.
#pragma once
#include <cstdint>
#include <optional>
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

}  // namespace tessel::platform
