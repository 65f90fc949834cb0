// The client against libmodbus's own server on loopback: reads and writes arrive, and every
// fault comes back as a value, after which the client works again.
#include "modbus/ModbusClient.h"

#include <modbus.h>

#include <array>
#include <memory>

#include <gtest/gtest.h>

#include "platform/Sockets.h"
#include "tools/modbussim/TestServer.h"

namespace tessel::modbus {
namespace {

using namespace std::chrono_literals;
using modbussim::Faults;
using modbussim::LoggedRequest;
using modbussim::TestServer;

// Long enough that a busy machine (or Wine) never turns an answer into a time-out; the slow
// replies below take longer still.
constexpr Timeouts kQuick{2s, 1s};

class ModbusClientTest : public ::testing::Test {
  protected:
    TestServer server_;
    ModbusClient client_{"127.0.0.1", server_.Port(), kQuick};

    ModbusError ReadTwo(std::array<std::uint16_t, 2>& values) {
        return client_.Read(RegisterKind::Holding, 10, values);
    }
};

TEST_F(ModbusClientTest, ReadsHoldingAndInputRegisters) {
    server_.SetHolding(10, 0x1234);
    server_.SetHolding(11, 65535);
    server_.SetInput(10, 7);
    std::array<std::uint16_t, 2> holding{}, input{};
    EXPECT_FALSE(client_.Read(RegisterKind::Holding, 10, holding));
    EXPECT_FALSE(client_.Read(RegisterKind::Input, 10, input));
    EXPECT_EQ(holding, (std::array<std::uint16_t, 2>{0x1234, 65535}));
    EXPECT_EQ(input[0], 7);
    const std::vector<LoggedRequest> sent = {{3, 10, 2}, {4, 10, 2}};
    EXPECT_EQ(server_.Requests(), sent);
    EXPECT_EQ(client_.Address(), "127.0.0.1");
}

TEST_F(ModbusClientTest, WritesSingleAndMultipleRegisters) {
    const std::array<std::uint16_t, 3> values = {1, 2, 0xBEEF};
    EXPECT_FALSE(client_.WriteSingle(300, 4660));
    EXPECT_FALSE(client_.WriteMultiple(400, values));
    EXPECT_EQ(server_.Holding(300), 4660);
    EXPECT_EQ(server_.Holding(402), 0xBEEF);
    const std::vector<LoggedRequest> sent = {{6, 300, 1}, {16, 400, 3}};
    EXPECT_EQ(server_.Requests(), sent);
}

TEST_F(ModbusClientTest, FaultsComeBackAsValuesAndTheNextRequestWorks) {
    struct Case {
        const char* name;
        Faults faults;
        Failure failure;
    };
    Faults exception;
    exception.exceptionAddresses = {11};
    Faults slow;
    slow.replyDelay = 1500ms;
    Faults dropped;
    dropped.dropEvery = 1;
    Faults midReply;
    midReply.closeMidReplyEvery = 1;
    Faults reset;
    reset.resetEvery = 1;
    Faults wrongCount;
    wrongCount.wrongCount = true;
    Faults wrongTransaction;
    wrongTransaction.lie = modbussim::Lie::OtherTransaction;
    const Case cases[] = {
        {"exception", exception, Failure::Exception},
        {"slow reply", slow, Failure::TimedOut},
        {"dropped connection", dropped, Failure::Closed},
        {"closed mid-reply", midReply, Failure::Closed},
        {"connection reset", reset, Failure::Closed},
        {"wrong count", wrongCount, Failure::MismatchedReply},
        {"wrong transaction", wrongTransaction, Failure::MismatchedReply},
    };
    std::array<std::uint16_t, 2> values{};
    server_.SetHolding(10, 42);
    for (const auto& c : cases) {
        server_.SetFaults(c.faults);
        const ModbusError error = ReadTwo(values);
        EXPECT_EQ(error.failure, c.failure) << c.name;
        // Only an exception is an answer; after anything else the connection starts afresh.
        EXPECT_EQ(client_.IsConnected(), c.failure == Failure::Exception) << c.name;
        server_.SetFaults({});
        values = {};
        EXPECT_FALSE(ReadTwo(values)) << c.name;
        EXPECT_EQ(values[0], 42) << c.name;
    }
}

// What the client sends in one exchange, for the table of lies.
enum class Exchange { Read, WriteSingle, WriteMultiple };

TEST_F(ModbusClientTest, AReplyOutOfStepIsNeverTakenAndNamesWhatDidNotFit) {
    using modbussim::Lie;
    using F = ReplyField;
    struct Case {
        Lie lie;
        Exchange exchange;
        Mismatch mismatch;
    };
    // Reads of registers 10 and 11, writes of 4660 into register 300 or of 1, 2 from 400.
    const Case lies[] = {
        {Lie::OtherValueEchoed, Exchange::WriteSingle, {F::EchoedValue, 4661, 4660}},
        {Lie::OtherRegisterEchoed, Exchange::WriteSingle, {F::EchoedRegister, 301, 300}},
        {Lie::OtherValueEchoed, Exchange::WriteMultiple, {F::EchoedCount, 3, 2}},
        {Lie::OtherRegisterEchoed, Exchange::WriteMultiple, {F::EchoedRegister, 401, 400}},
        {Lie::OtherUnit, Exchange::Read, {F::Unit, 0, 255}},
        {Lie::OtherUnit, Exchange::WriteSingle, {F::Unit, 0, 255}},
        {Lie::OtherProtocol, Exchange::Read, {F::Protocol, 1, 0}},
        {Lie::LengthFieldMax, Exchange::Read, {F::Length, 65535, 7}},
        {Lie::LengthFieldMax, Exchange::WriteSingle, {F::Length, 65535, 6}},
        {Lie::LengthFieldLong, Exchange::Read, {F::Length, 9, 7}},
        {Lie::OddByteCount, Exchange::Read, {F::ByteCount, 5, 4}},
    };
    const std::array<std::uint16_t, 2> written = {1, 2};
    std::array<std::uint16_t, 2> values{};
    const auto send = [&](Exchange exchange) {
        switch (exchange) {
            case Exchange::Read:
                return ReadTwo(values);
            case Exchange::WriteSingle:
                return client_.WriteSingle(300, 4660);
            case Exchange::WriteMultiple:
                break;
        }
        return client_.WriteMultiple(400, written);
    };
    server_.SetHolding(10, 42);
    for (const auto& c : lies) {
        const std::string name = std::to_string(static_cast<int>(c.lie)) + "/" +
                                 std::to_string(static_cast<int>(c.exchange));
        Faults faults;
        faults.lie = c.lie;
        server_.SetFaults(faults);
        values = {};
        const ModbusError error = send(c.exchange);
        EXPECT_EQ(error, (ModbusError{Failure::MismatchedReply, 0, {}, c.mismatch})) << name;
        EXPECT_EQ(values[0], 0) << name;
        EXPECT_FALSE(client_.IsConnected()) << name;
        server_.SetFaults({});
        EXPECT_FALSE(send(c.exchange)) << name;
    }
    // The transaction id is the client's own count: the lying server answers one ahead.
    Faults ahead;
    ahead.lie = Lie::OtherTransaction;
    server_.SetFaults(ahead);
    const ModbusError error = ReadTwo(values);
    EXPECT_EQ(error.mismatch.field, F::Transaction);
    EXPECT_EQ(error.mismatch.received, error.mismatch.expected + 1);
}

TEST_F(ModbusClientTest, TheTimeOutBoundsTheWholeReplyNotEachByte) {
    // A reply of 12 bytes, 0.9 s apart, takes 9.9 s: each byte within the 1 s time-out.
    Faults dripping;
    dripping.byteGap = 900ms;
    server_.SetFaults(dripping);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(client_.WriteSingle(300, 4660).failure, Failure::TimedOut);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(client_.IsConnected());
    // Far less than the whole reply would take, however busy the machine.
    EXPECT_LT(took, 6s);
    server_.SetFaults({});
    EXPECT_FALSE(client_.WriteSingle(300, 4660));
    // A reply that trickles in within the time-out is taken.
    dripping.byteGap = 20ms;
    server_.SetFaults(dripping);
    std::array<std::uint16_t, 2> values{};
    server_.SetHolding(11, 7);
    EXPECT_FALSE(ReadTwo(values));
    EXPECT_EQ(values[1], 7);
}

TEST_F(ModbusClientTest, ExceptionsKeepTheirCodeAndStandardName) {
    Faults faults;
    faults.exceptionAddresses = {300};
    faults.exceptionCode = 4;
    server_.SetFaults(faults);
    const ModbusError error = client_.WriteSingle(300, 1);
    EXPECT_EQ(error.failure, Failure::Exception);
    EXPECT_EQ(error.exceptionCode, 4);
    EXPECT_EQ(ExceptionName(error.exceptionCode), "Server Device Failure");
    EXPECT_EQ(ExceptionName(2), "Illegal Data Address");
    EXPECT_EQ(ExceptionName(9), "");
}

TEST_F(ModbusClientTest, RefusedWhenNothingListensAndConnectsWhenItDoesAgain) {
    server_.Stop();
    std::array<std::uint16_t, 2> values{};
    EXPECT_EQ(ReadTwo(values).failure, Failure::Refused);
    server_.Restart();
    EXPECT_FALSE(ReadTwo(values));
}

TEST_F(ModbusClientTest, HostIsCheckedBeforeAnythingIsSent) {
    for (const char* host : {"", "192.168.2", "gate way", "http://127.0.0.1"}) {
        ModbusClient client(host, server_.Port(), kQuick);
        const ModbusError error = client.Connect();
        EXPECT_EQ(error.failure, Failure::InvalidHost) << host;
        EXPECT_EQ(error.detail, host);
    }
    EXPECT_EQ(ModbusClient("127.0.0.1", 0, kQuick).Connect().failure, Failure::InvalidPort);
    EXPECT_EQ(server_.ConnectionsAccepted(), 0);
    // A host name is looked up (here in the hosts file) and connected by its IPv4 address.
    ModbusClient named("localhost", server_.Port(), kQuick);
    EXPECT_FALSE(named.Connect());
    EXPECT_EQ(named.Address(), "127.0.0.1");
}

// A listener whose queue is full leaves new connections unanswered, as a device that is switched
// off does.
TEST(ModbusClientConnect, GivesUpAfterTheConnectTimeOut) {
    modbus_t* listener = modbus_new_tcp("127.0.0.1", 0);
    const int socket = modbus_tcp_listen(listener, 0);
    ASSERT_NE(socket, -1);
    modbus_set_socket(listener, socket);
    const auto port = platform::BoundPort(socket);
    ASSERT_TRUE(port);
    // Connections that are never accepted fill the queue; then the wait runs out.
    std::vector<std::unique_ptr<ModbusClient>> queued;
    ModbusError error;
    for (int i = 0; i < 8 && !error; ++i) {
        queued.push_back(
            std::make_unique<ModbusClient>("127.0.0.1", *port, Timeouts{300ms, 200ms}));
        error = queued.back()->Connect();
    }
    EXPECT_EQ(error.failure, Failure::TimedOut);
    EXPECT_GT(queued.size(), 1u);
    modbus_close(listener);
    modbus_free(listener);
}

}  // namespace
}  // namespace tessel::modbus
