// ICMP echo (ping) through Windows' own ICMP service (IcmpSendEcho of iphlpapi), which needs no
// special right, for the Ethernet update's device check.
#include <winsock2.h>
// After winsock2.h, which it needs.
#include <iphlpapi.h>

// After iphlpapi.h, whose types it uses.
#include <icmpapi.h>

#include <cstring>
#include <vector>

#include "platform/HostAddress.h"
#include "platform/IcmpEcho.h"
#include "platform/Win32Text.h"

namespace tessel::platform {
namespace {

IN_ADDR AddressOf(const std::string& host) {
    const auto address = ParseIpv4(host);
    if (!address)
        throw IcmpError(IcmpError::Kind::NotAnAddress, "Not an IPv4 address: \"" + host + "\"");
    IN_ADDR addr{};
    static_assert(sizeof addr == sizeof address->Octets);
    std::memcpy(&addr, address->Octets.data(), sizeof addr);  // network order is written order
    return addr;
}

// Owns the handle of the ICMP service.
class IcmpHandle {
  public:
    IcmpHandle() : h_(::IcmpCreateFile()) {
        if (h_ == INVALID_HANDLE_VALUE)
            throw IcmpError(IcmpError::Kind::Failed, win32::SystemMessage(::GetLastError()));
    }
    IcmpHandle(const IcmpHandle&) = delete;
    IcmpHandle& operator=(const IcmpHandle&) = delete;
    ~IcmpHandle() { ::IcmpCloseHandle(h_); }
    HANDLE Get() const { return h_; }

  private:
    HANDLE h_;
};

class SystemIcmpEcho final : public IcmpEcho {
  public:
    std::size_t Echo(const std::string& host, std::string_view data,
                     std::chrono::milliseconds timeout) override {
        const IN_ADDR to = AddressOf(host);
        IcmpHandle icmp;
        // Room for one reply with its data, and the error record that the service may add.
        std::vector<unsigned char> reply(sizeof(ICMP_ECHO_REPLY) + data.size() + 8 + 64);
        std::vector<char> request(data.begin(), data.end());
        const DWORD replies = ::IcmpSendEcho(
            icmp.Get(), to.S_un.S_addr, request.data(), static_cast<WORD>(request.size()), nullptr,
            reply.data(), static_cast<DWORD>(reply.size()), static_cast<DWORD>(timeout.count()));
        if (replies == 0) {
            const DWORD error = ::GetLastError();
            if (error == IP_REQ_TIMED_OUT || error == IP_DEST_HOST_UNREACHABLE ||
                error == IP_DEST_NET_UNREACHABLE)
                return 0;
            throw IcmpError(error == ERROR_ACCESS_DENIED ? IcmpError::Kind::NotPermitted
                                                         : IcmpError::Kind::Failed,
                            win32::SystemMessage(error));
        }
        const auto* answer = reinterpret_cast<const ICMP_ECHO_REPLY*>(reply.data());
        if (answer->Status != IP_SUCCESS || answer->Address != to.S_un.S_addr) return 0;
        return answer->DataSize;
    }
};

}  // namespace

std::unique_ptr<IcmpEcho> MakeSystemIcmpEcho() {
    return std::make_unique<SystemIcmpEcho>();
}

}  // namespace tessel::platform
