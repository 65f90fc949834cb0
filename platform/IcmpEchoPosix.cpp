// ICMP echo (ping) over the system's ICMP socket, for the Ethernet update's device check.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "platform/HostAddress.h"
#include "platform/IcmpEcho.h"

namespace tessel::platform {
namespace {

// Sends one ICMP echo request per call and waits for the matching reply. Echo turns the host text
// into an address, opens a fresh socket, builds the packet with its checksum and hands over to
// AwaitReply, which reads packets until MatchReply accepts one or the deadline passes. Whether the
// socket is raw travels with it, because that decides how a received packet is taken apart. The
// identifier stays the same for the life of the object, while the sequence number changes with
// each request.
constexpr std::uint8_t kEchoRequest = 8;
constexpr std::uint8_t kEchoReply = 0;
constexpr std::size_t kIcmpHeaderSize = 8;
// An IPv4 packet is at most 65535 bytes long, so none is cut short on receipt.
constexpr std::size_t kMaxPacketSize = 65536;

std::string SystemReason(int err) {
    return std::strerror(err);
}

// Owns one socket descriptor.
class Socket {
  public:
    explicit Socket(int fd) : fd_(fd) {}
    // A copy would close the same descriptor twice.
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }

  private:
    int fd_;
};

struct IcmpSocket {
    Socket socket;
    bool raw;  // a raw socket sees every ICMP message of the host, with its IP header
};

IcmpSocket OpenIcmpSocket() {
    const int dgram = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (dgram >= 0) return {Socket(dgram), false};
    const int raw = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (raw >= 0) return {Socket(raw), true};
    // When both attempts fail, the raw socket's error is the one reported.
    const int error = errno;
    const bool refused = error == EACCES || error == EPERM;
    throw IcmpError(refused ? IcmpError::Kind::NotPermitted : IcmpError::Kind::Failed,
                    SystemReason(error));
}

in_addr AddressOf(const std::string& host) {
    const auto address = ParseIpv4(host);
    if (!address)
        throw IcmpError(IcmpError::Kind::NotAnAddress, "Not an IPv4 address: \"" + host + "\"");
    in_addr addr{};
    static_assert(sizeof addr == sizeof address->Octets);
    std::memcpy(&addr, address->Octets.data(), sizeof addr);  // network order is written order
    return addr;
}

// Adds the bytes as big-endian 16-bit words, folds the carries back in and inverts the result. A
// request with id 0x1234, sequence 1 and no data sums 0x0800 + 0x0000 + 0x1234 + 0x0001 = 0x1A35,
// which gives 0xE5CA.
std::uint16_t InternetChecksum(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        sum += static_cast<std::uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    // An odd last byte counts as the high half of a word whose low half is zero.
    if (bytes.size() % 2 != 0) sum += static_cast<std::uint32_t>(bytes.back() << 8);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

std::vector<std::uint8_t> EchoRequest(std::uint16_t id, std::uint16_t seq, std::string_view data) {
    std::vector<std::uint8_t> packet(kIcmpHeaderSize);
    packet[0] = kEchoRequest;
    packet[4] = static_cast<std::uint8_t>(id >> 8);
    packet[5] = static_cast<std::uint8_t>(id);
    packet[6] = static_cast<std::uint8_t>(seq >> 8);
    packet[7] = static_cast<std::uint8_t>(seq);
    packet.insert(packet.end(), data.begin(), data.end());
    // The sum is taken while its own field, bytes 2 and 3, is still zero, and must come after the
    // data is in place.
    const std::uint16_t sum = InternetChecksum(packet);
    packet[2] = static_cast<std::uint8_t>(sum >> 8);
    packet[3] = static_cast<std::uint8_t>(sum);
    return packet;
}

std::uint16_t Read16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// Data bytes of `packet` when it is the reply to our request, else nothing. A raw socket also
// delivers the IP header, other programs' ICMP traffic and, on loopback, our own request.
std::optional<std::size_t> MatchReply(const std::uint8_t* packet, std::size_t size, bool raw,
                                      std::uint16_t id, std::uint16_t seq) {
    if (raw) {
        if (size < 20) return std::nullopt;
        // The low four bits give the header length in 32-bit words: 0x45 means 5 * 4 = 20 bytes,
        // the smallest valid header.
        const std::size_t ipHeader = static_cast<std::size_t>(packet[0] & 0x0F) * 4;
        if (ipHeader < 20 || ipHeader > size) return std::nullopt;
        packet += ipHeader;
        size -= ipHeader;
    }
    if (size < kIcmpHeaderSize || packet[0] != kEchoReply || packet[1] != 0) return std::nullopt;
    // The kernel puts its own identifier into a datagram socket's requests and delivers only
    // the replies that carry it.
    if (raw && Read16(packet + 4) != id) return std::nullopt;
    // Drops a late reply to an earlier request, which has the same identifier.
    if (Read16(packet + 6) != seq) return std::nullopt;
    // A reply without data gives 0, the same as a time-out, so a caller that must tell them apart
    // has to send at least one byte.
    return size - kIcmpHeaderSize;
}

class SystemIcmpEcho final : public IcmpEcho {
  public:
    // A random identifier makes it unlikely that a raw socket takes another program's replies for
    // ours.
    SystemIcmpEcho() : id_(static_cast<std::uint16_t>(std::random_device{}())) {}

    std::size_t Echo(const std::string& host, std::string_view data,
                     std::chrono::milliseconds timeout) override {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        // Converted before the socket is opened, so a bad address is reported even where ICMP is
        // not permitted.
        to.sin_addr = AddressOf(host);
        IcmpSocket s = OpenIcmpSocket();
        // Atomic, so overlapping calls on one object get different numbers; after 65535 it wraps
        // to 0.
        const std::uint16_t seq = ++seq_;
        const auto request = EchoRequest(id_, seq, data);
        if (::sendto(s.socket.fd(), request.data(), request.size(), 0,
                     reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0)
            throw IcmpError(IcmpError::Kind::Failed, SystemReason(errno));
        return AwaitReply(s, to.sin_addr, seq, timeout);
    }

  private:
    std::size_t AwaitReply(const IcmpSocket& s, in_addr from, std::uint16_t seq,
                           std::chrono::milliseconds timeout) const {
        using Clock = std::chrono::steady_clock;
        // One deadline for the whole wait: unrelated packets and interrupted calls do not extend
        // it.
        const auto deadline = Clock::now() + timeout;
        std::vector<std::uint8_t> buffer(kMaxPacketSize);
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // The time left is cut to whole milliseconds, so less than one counts as none; poll
            // would take a negative value as no limit.
            if (left.count() <= 0) return 0;
            pollfd p{s.socket.fd(), POLLIN, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
            if (ready == 0) return 0;
            if (ready < 0) {
                if (errno == EINTR) continue;
                throw IcmpError(IcmpError::Kind::Failed, SystemReason(errno));
            }
            sockaddr_in sender{};
            socklen_t senderSize = sizeof sender;
            const ssize_t got = ::recvfrom(s.socket.fd(), buffer.data(), buffer.size(), 0,
                                           reinterpret_cast<sockaddr*>(&sender), &senderSize);
            if (got < 0) {
                // Neither error ends the wait: the loop polls again with the time that is left.
                if (errno == EINTR || errno == EAGAIN) continue;
                throw IcmpError(IcmpError::Kind::Failed, SystemReason(errno));
            }
            // Messages from other hosts are skipped before their content is looked at.
            if (sender.sin_addr.s_addr != from.s_addr) continue;
            if (auto bytes =
                    MatchReply(buffer.data(), static_cast<std::size_t>(got), s.raw, id_, seq))
                return *bytes;
        }
    }

    std::uint16_t id_;
    std::atomic<std::uint16_t> seq_{0};
};

}  // namespace

std::unique_ptr<IcmpEcho> MakeSystemIcmpEcho() {
    return std::make_unique<SystemIcmpEcho>();
}

}  // namespace tessel::platform
