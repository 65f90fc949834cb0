// A Modbus TCP client on libmodbus: one connection to one device, read and write of registers,
// every failure a value.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "modbus/ModbusError.h"

namespace tessel::modbus {

struct ModbusRequest;

// Waits of the client, each set by the caller. `response` bounds a whole exchange: from sending
// the request until the last byte of its reply, however slowly the bytes come.
struct Timeouts {
    std::chrono::milliseconds connect{2000};
    std::chrono::milliseconds response{1000};
};

// Holding registers are read with function 3, input registers with function 4.
enum class RegisterKind { Holding, Input };

// Registers in one read (function 3 or 4) and in one write of several (function 16).
inline constexpr int kMaxReadCount = 125;
inline constexpr int kMaxWriteCount = 123;

// One connection at a time to the device at host:port. Not thread-safe: one thread uses it.
// libmodbus makes the connection (on Windows the program makes it and hands it over); the
// requests and the checks of their replies are this client's own (ModbusFrame.h), so that a reply
// is taken only when it fits its request in every field and comes whole within the time-out.
// A failure that leaves the connection unusable (time-out, closed, a reply out of step) closes
// it; the next call connects again.
class ModbusClient {
  public:
    // `host` as typed (checked in Connect), `port` 1..65535.
    ModbusClient(std::string host, std::uint16_t port, Timeouts timeouts = {});
    ~ModbusClient();
    ModbusClient(const ModbusClient&) = delete;
    ModbusClient& operator=(const ModbusClient&) = delete;

    // Checks the host (InvalidHost, InvalidPort: nothing is sent), looks a host name up
    // (UnknownHost), connects within the connect time-out (Refused, TimedOut, Network). Connected
    // already: nothing happens.
    ModbusError Connect();
    void Close();
    bool IsConnected() const;
    // The IPv4 address of the last connection attempt ("" before it).
    const std::string& Address() const { return address_; }

    // Reads values.size() registers (1..kMaxReadCount, else std::invalid_argument) from `start`
    // with function 3 or 4, connecting first when needed. The values are set only on success.
    ModbusError Read(RegisterKind kind, std::uint16_t start, std::span<std::uint16_t> values);
    // Writes one register with function 6.
    ModbusError WriteSingle(std::uint16_t address, std::uint16_t value);
    // Writes values.size() registers (1..kMaxWriteCount, else std::invalid_argument) from `start`
    // with function 16.
    ModbusError WriteMultiple(std::uint16_t start, std::span<const std::uint16_t> values);

  private:
    struct Context;
    // Sends `request` and reads its reply, connecting first when needed; a good read's values go
    // into `values`.
    ModbusError Exchange(const ModbusRequest& request, std::span<std::uint16_t> values);
    std::uint16_t NextTransaction();

    std::string host_;
    std::uint16_t port_;
    Timeouts timeouts_;
    std::string address_;
    std::unique_ptr<Context> context_;
    std::uint16_t lastTransaction_ = 0;
};

}  // namespace tessel::modbus
