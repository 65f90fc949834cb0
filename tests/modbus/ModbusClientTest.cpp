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
