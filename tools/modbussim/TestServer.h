// A Modbus TCP device for tests and demos: libmodbus's own server side on a register mapping,
// answering in threads of its own, with fault switches.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <modbus.h>

namespace tessel::modbussim {

// How a lying server spoils its replies: the request is served as usual (a write is stored, a
// read reads), then the reply sent differs from the true one in one way.
enum class Lie {
    None,
    OtherValueEchoed,     // a write's echo carries the value (function 16: the count) plus one
    OtherRegisterEchoed,  // a write's echo names the next register
    OtherUnit,            // the unit id plus one
    OtherTransaction,     // the transaction id plus one
    OtherProtocol,        // protocol id 1 instead of 0 (Modbus)
    LengthFieldMax,       // the MBAP length field says 65535
    LengthFieldLong,      // the MBAP length field says two bytes more than follow
    OddByteCount,         // a read's byte count and data one byte longer; the length field true
};

// What the server does wrong, on purpose. Changeable while it runs.
struct Faults {
    std::chrono::milliseconds replyDelay{0};     // every reply waits this long first
    std::set<std::uint16_t> exceptionAddresses;  // a request touching one is refused ...
    int exceptionCode = 2;                       // ... with this exception (Illegal Data Address)
    bool exceptionsOnWritesOnly = false;         // ... but only when it writes; reads are answered
    std::set<int> refusedFunctions;  // requests of these functions: exception 1, Illegal Function
    int dropEvery = 0;               // every Nth request: no reply, the connection is closed
    int closeMidReplyEvery = 0;      // every Nth read: half a reply, then the connection is closed
    int resetEvery =
        0;  // every Nth request: no reply, the connection is reset (a restarted device)
    bool wrongCount = false;  // reads answered with one register fewer (one more for one)
    Lie lie = Lie::None;      // every reply to a read or a write spoiled this way
    std::chrono::milliseconds byteGap{0};  // replies sent one byte at a time, this long apart
};

// One request as it arrived.
struct LoggedRequest {
    int function = 0;
    std::uint16_t start = 0;
    std::uint16_t count = 0;
    bool operator==(const LoggedRequest&) const = default;
};

class TestServer {
  public:
    // Listens on host:port at once (port 0: one the system picks, see Port()). Throws
    // std::runtime_error when it cannot listen.
    explicit TestServer(std::string host = "127.0.0.1", std::uint16_t port = 0);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    std::uint16_t Port() const { return port_; }
    // Closes the listener and every connection; clients see their connections closed and new
    // ones refused. Returns when every thread of the server has ended.
    void Stop();
    // Listens again on the same port, with the registers it held.
    void Restart();

    void SetHolding(std::uint16_t address, std::uint16_t value);
    std::uint16_t Holding(std::uint16_t address) const;
    void SetInput(std::uint16_t address, std::uint16_t value);
    std::uint16_t Input(std::uint16_t address) const;
    // Adds one to every register that has been read so far (a demo's changing values).
    void CountUpReadRegisters();

    void SetFaults(const Faults& faults);
    std::vector<LoggedRequest> Requests() const;
    void ClearRequests();
    int ConnectionsAccepted() const { return accepted_.load(); }

  private:
    struct Connection;
    struct Mapping;
    void Listen();
    void AcceptLoop();
    void Serve(Connection& connection);
    // Answers one request; false when the connection is to be closed.
    bool Answer(modbus_t* context, const std::uint8_t* request, int length);
    // The true reply to a read or write of registers, the request served; none for another
    // function.
    std::optional<std::vector<std::uint8_t>> TrueReply(const std::vector<std::uint8_t>& request,
                                                       int header);
    // Sends `reply` on the connection, one byte every `gap` when it is not zero; false when the
    // connection broke or the server stops.
    bool Send(int socket, const std::vector<std::uint8_t>& reply, std::chrono::milliseconds gap);
    // Sleeps `wait`, in slices, or until the server stops; false when it stops.
    bool Pause(std::chrono::milliseconds wait) const;
    void Wake();
    void CloseListener();
    void ReapFinished();

    std::string host_;
    std::uint16_t port_;
    std::unique_ptr<Mapping> mapping_;
    mutable std::mutex mutex_;  // the mapping, the faults, the log, the connections
    Faults faults_;
    std::vector<LoggedRequest> requests_;
    std::set<std::pair<int, std::uint16_t>> readRegisters_;  // function and address
    long requestCount_ = 0;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> accepted_{0};
    int listenSocket_ = -1;
    std::thread acceptThread_;
};

}  // namespace tessel::modbussim
