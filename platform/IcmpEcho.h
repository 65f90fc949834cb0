// ICMP echo (ping) client for the Ethernet update's device check.
#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tessel::platform {

// The echo could not be sent; what() is the reason, in the system's words where it has them.
class IcmpError : public std::runtime_error {
  public:
    enum class Kind {
        NotAnAddress,  // the host is not a dotted IPv4 address text
        NotPermitted,  // the system gives this user no ICMP socket
        Failed,        // the system refused the socket or the send for another reason
    };
    IcmpError(Kind kind, const std::string& reason) : std::runtime_error(reason), kind_(kind) {}
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

// How long one echo request waits for its reply.
constexpr std::chrono::milliseconds kIcmpReceiveTimeout{400};

// ICMP echo client (ping), IPv4 only.
class IcmpEcho {
  public:
    virtual ~IcmpEcho() = default;
    // Sends one echo request carrying `data` to `host` and waits up to `timeout` for its reply.
    // `host` must be a dotted IPv4 address text such as "127.0.0.1"; no name is ever looked up.
    // Returns the number of data bytes the reply carried, 0 when no reply came in time.
    // Throws IcmpError.
    virtual std::size_t Echo(const std::string& host, std::string_view data,
                             std::chrono::milliseconds timeout) = 0;
};

// Echo over the system's ICMP socket: a datagram ICMP socket where the system allows it to this
// user, a raw socket otherwise. One socket per request, closed before Echo returns.
std::unique_ptr<IcmpEcho> MakeSystemIcmpEcho();

}  // namespace tessel::platform
