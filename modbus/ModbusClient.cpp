// A Modbus TCP client on libmodbus: one connection to one device, read and write of registers,
// every failure a value.
#include "modbus/ModbusClient.h"

#include <modbus.h>

#include <cerrno>
#include <stdexcept>

#include "modbus/DeviceAddress.h"
#include "platform/Sockets.h"

namespace tessel::modbus {
namespace {

// Wraps a libmodbus context so that device and network failures come back as a ModbusError.
// Connect prepares a context in a local and moves it into context_ only once it is connected, so a
// context_ that exists has been connected. Read and the two writes call Connect first and pass a
// failed libmodbus call to FailedCall, which translates errno with FromErrno and closes the
// connection when it is lost.
void SetResponseTimeout(modbus_t* context, std::chrono::milliseconds wait) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(wait).count();
    // libmodbus takes whole seconds and a remainder below one million microseconds: 1500 ms
    // becomes 1 and 500000.
    const auto seconds = static_cast<std::uint32_t>(micros / 1'000'000);
    const auto rest = static_cast<std::uint32_t>(micros % 1'000'000);
    modbus_set_response_timeout(context, seconds, rest);
    modbus_set_byte_timeout(context, seconds, rest);
}

// What errno says after a libmodbus call failed.
ModbusError FromErrno(int error) {
    // libmodbus reports exception code n as MODBUS_ENOBASE + n, so subtracting gives the device's
    // code back. Its own errors, such as EMBBADCRC, start at the upper bound and are sorted below.
    if (error > MODBUS_ENOBASE && error < MODBUS_ENOBASE + MODBUS_EXCEPTION_MAX)
        return {Failure::Exception, error - MODBUS_ENOBASE, {}};
    switch (error) {
        case EMBBADDATA:
        case EMBBADEXC:
        case EMBUNKEXC:
        case EMBBADSLAVE:
        case EMBBADCRC:
            return {Failure::MismatchedReply, 0, {}};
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
    const auto host = CheckedHost(host_);
    if (!host) return {Failure::InvalidHost, 0, host_};
    if (port_ == 0) return {Failure::InvalidPort, 0, "0"};
    // A numeric address skips the name look-up.
    const auto address = NormalizedIpv4(*host) ? host : platform::LookUpIpv4(*host);
    if (!address) return {Failure::UnknownHost, 0, *host};
    address_ = *address;

    // Held locally, so that each failure return below frees it and leaves context_ empty.
    auto context = std::make_unique<Context>();
    context->modbus = modbus_new_tcp(address_.c_str(), port_);
    if (context->modbus == nullptr) return FromErrno(errno);
    // libmodbus waits for the connection as long as for a reply.
    SetResponseTimeout(context->modbus, timeouts_.connect);
#ifdef _WIN32
    // libmodbus would report a refused connection as a time-out there: the connection is made
    // here and handed to it.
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
    // Once connected is set below, ~Context closes this socket through modbus_close.
    modbus_set_socket(context->modbus, static_cast<int>(tcp.socket));
#else
    const auto started = std::chrono::steady_clock::now();
    if (modbus_connect(context->modbus) == -1) {
        // Saved at once, because a later call may change errno.
        const int error = errno;
        // A failure after the full wait counts as a time-out, whatever errno says.
        if (std::chrono::steady_clock::now() - started >= timeouts_.connect)
            return {Failure::TimedOut, 0, {}};
        return FromErrno(error);
    }
#endif
    context->connected = true;
    // Replies get their own wait from here on, by default 1000 ms instead of the 2000 ms for
    // connecting.
    SetResponseTimeout(context->modbus, timeouts_.response);
    context_ = std::move(context);
    return {};
}

// Must be called right after the failed call, while errno still belongs to it. An exception reply
// leaves the connection open, since the device did answer.
ModbusError ModbusClient::FailedCall() {
    ModbusError error = FromErrno(errno);
    if (LosesConnection(error.failure)) Close();
    return error;
}

ModbusError ModbusClient::Read(RegisterKind kind, std::uint16_t start,
                               std::span<std::uint16_t> values) {
    // Checked before Connect, so a wrong count throws without any network traffic.
    if (values.empty() || values.size() > kMaxReadCount)
        throw std::invalid_argument("Modbus read of " + std::to_string(values.size()) +
                                    " registers");
    if (auto error = Connect()) return error;
    const int count = static_cast<int>(values.size());
    const int read =
        kind == RegisterKind::Input
            ? modbus_read_input_registers(context_->modbus, start, count, values.data())
            : modbus_read_registers(context_->modbus, start, count, values.data());
    if (read == -1) return FailedCall();
    return {};
}

ModbusError ModbusClient::WriteSingle(std::uint16_t address, std::uint16_t value) {
    if (auto error = Connect()) return error;
    if (modbus_write_register(context_->modbus, address, value) == -1) return FailedCall();
    return {};
}

ModbusError ModbusClient::WriteMultiple(std::uint16_t start,
                                        std::span<const std::uint16_t> values) {
    // 123 registers are 246 bytes, which with 6 bytes of function, address and counts make 252 of
    // the 253 that a Modbus request may hold.
    if (values.empty() || values.size() > kMaxWriteCount)
        throw std::invalid_argument("Modbus write of " + std::to_string(values.size()) +
                                    " registers");
    if (auto error = Connect()) return error;
    if (modbus_write_registers(context_->modbus, start, static_cast<int>(values.size()),
                               values.data()) == -1)
        return FailedCall();
    return {};
}

}  // namespace tessel::modbus
