// A Modbus TCP client on libmodbus: one connection to one device, read and write of registers,
// every failure a value.
#include "modbus/ModbusClient.h"

#include <modbus.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <vector>

#include "modbus/ModbusFrame.h"
#include "platform/HostAddress.h"
#include "platform/Sockets.h"

namespace tessel::modbus {
namespace {

// What errno says after a libmodbus call failed.
ModbusError FromErrno(int error) {
    switch (error) {
        case ETIMEDOUT:
        case EINPROGRESS:  // the connect's wait ended without an answer
        case EAGAIN:
            return {Failure::TimedOut, 0, {}};
        case ECONNREFUSED:
            return {Failure::Refused, 0, {}};
        case ECONNRESET:
        case EPIPE:
        case EBADF:
        case ENOTCONN:
            return {Failure::Closed, 0, {}};
        default:
            return {Failure::Network, 0, modbus_strerror(error)};
    }
}

// A send or receive of an exchange as a failure; none when it was done.
ModbusError FromTransfer(const platform::Transfer& transfer) {
    switch (transfer.result) {
        case platform::Transfer::Result::Done:
            return {};
        case platform::Transfer::Result::TimedOut:
            return {Failure::TimedOut, 0, {}};
        case platform::Transfer::Result::Closed:
            return {Failure::Closed, 0, {}};
        case platform::Transfer::Result::Failed:
            break;
    }
    return {Failure::Network, 0, transfer.reason};
}

}  // namespace

struct ModbusClient::Context {
    modbus_t* modbus = nullptr;
    bool connected = false;
    // A context dropped before it was connected is only freed. modbus_free accepts null, which
    // covers a failed modbus_new_tcp.
    ~Context() {
        if (connected) modbus_close(modbus);
        modbus_free(modbus);
    }
};

ModbusClient::ModbusClient(std::string host, std::uint16_t port, Timeouts timeouts)
    : host_(std::move(host)), port_(port), timeouts_(timeouts) {}

ModbusClient::~ModbusClient() = default;

bool ModbusClient::IsConnected() const {
    return context_ && context_->connected;
}

void ModbusClient::Close() {
    // Destroying the Context closes the socket; address_ stays. The next request connects again.
    context_.reset();
}

ModbusError ModbusClient::Connect() {
    if (IsConnected()) return {};
    const auto host = platform::CheckedHost(host_);
    if (!host) return {Failure::InvalidHost, 0, host_};
    if (port_ == 0) return {Failure::InvalidPort, 0, "0"};
    const auto address = platform::ParseIpv4(*host) ? host : platform::LookUpIpv4(*host);
    if (!address) return {Failure::UnknownHost, 0, *host};
    address_ = *address;

    auto context = std::make_unique<Context>();
    context->modbus = modbus_new_tcp(address_.c_str(), port_);
    if (context->modbus == nullptr) return FromErrno(errno);
    // The connection is made here and handed to libmodbus, which on Windows would report a
    // refused connection as a time-out after the whole wait.
    const platform::TcpConnection tcp = platform::ConnectTcp(address_, port_, timeouts_.connect);
    switch (tcp.result) {
        case platform::TcpConnection::Result::Refused:
            return {Failure::Refused, 0, {}};
        case platform::TcpConnection::Result::TimedOut:
            return {Failure::TimedOut, 0, {}};
        case platform::TcpConnection::Result::Failed:
            return {Failure::Network, 0, tcp.reason};
        case platform::TcpConnection::Result::Connected:
            break;
    }
    modbus_set_socket(context->modbus, static_cast<int>(tcp.socket));
    context->connected = true;
    context_ = std::move(context);
    return {};
}

ModbusError ModbusClient::Exchange(const ModbusRequest& request, std::span<std::uint16_t> values) {
    if (auto error = Connect()) return error;
    // One deadline for the whole exchange, however slowly the reply trickles in.
    const auto deadline = std::chrono::steady_clock::now() + timeouts_.response;
    const std::intptr_t socket = modbus_get_socket(context_->modbus);
    ModbusError error = FromTransfer(platform::SendAll(socket, RequestBytes(request), deadline));
    ReplyReader reply(request);
    std::vector<std::uint8_t> step;
    while (!error && reply.Wanted() > 0) {
        step.resize(reply.Wanted());
        error = FromTransfer(platform::ReceiveAll(socket, step, deadline));
        if (!error) reply.Take(step);
    }
    if (!error) error = reply.Error();
    // A late or spoiled reply would be taken as the answer to the next request: start afresh.
    if (LosesConnection(error.failure)) Close();
    if (!error && !values.empty())
        std::copy(reply.Values().begin(), reply.Values().end(), values.begin());
    return error;
}

std::uint16_t ModbusClient::NextTransaction() {
    return ++lastTransaction_;
}

ModbusError ModbusClient::Read(RegisterKind kind, std::uint16_t start,
                               std::span<std::uint16_t> values) {
    if (values.empty() || values.size() > kMaxReadCount)
        throw std::invalid_argument("Modbus read of " + std::to_string(values.size()) +
                                    " registers");
    const std::uint8_t function =
        kind == RegisterKind::Input ? kReadInputRegisters : kReadHoldingRegisters;
    return Exchange(
        ReadRequest(NextTransaction(), function, start, static_cast<std::uint16_t>(values.size())),
        values);
}

ModbusError ModbusClient::WriteSingle(std::uint16_t address, std::uint16_t value) {
    return Exchange(WriteSingleRequest(NextTransaction(), address, value), {});
}

ModbusError ModbusClient::WriteMultiple(std::uint16_t start,
                                        std::span<const std::uint16_t> values) {
    if (values.empty() || values.size() > kMaxWriteCount)
        throw std::invalid_argument("Modbus write of " + std::to_string(values.size()) +
                                    " registers");
    return Exchange(WriteMultipleRequest(NextTransaction(), start, values), {});
}

}  // namespace tessel::modbus
