// Polling a register map against the test server: the map's options choose the functions, the
// plan's requests are all that is sent, and every fault reaches the rows and passes.
#include "modbus/LiveSession.h"

#include <thread>

#include <gtest/gtest.h>

#include "support/LiveConfiguration.h"
#include "support/TempDir.h"
#include "tools/modbussim/TestServer.h"

namespace tessel::modbus {
namespace {

using namespace std::chrono_literals;
using modbussim::Faults;
using modbussim::LoggedRequest;
using modbussim::TestServer;
using testing::Addresses;
using testing::LiveConfiguration;
using testing::TempDir;

// Long enough that a busy machine (or Wine) never turns an answer into a time-out; the slow
// replies below take longer still.
constexpr Timeouts kQuick{2s, 1s};

LiveConfiguration Rows(std::vector<std::string> read, std::vector<std::string> write = {},
                       bool writeReadable = false) {
    LiveConfiguration configuration;
    configuration.read = std::move(read);
    configuration.write = std::move(write);
    configuration.writeReadable = writeReadable;
    return configuration;
}

class LiveSessionTest : public ::testing::Test {
  protected:
    TestServer server_;
    TempDir dir_;

    LiveMap Map(LiveConfiguration configuration) {
        configuration.port = server_.Port();
        configuration.WriteTo(dir_.path());
        return LiveMapOf(project::ReadConfiguration(dir_.path()));
    }
    LiveSession Session(const LiveConfiguration& configuration) {
        LiveMap map = Map(configuration);
        return LiveSession(map, map.host, server_.Port(), kQuick);
    }
    std::set<int> FunctionsUsed() const {
        std::set<int> functions;
        for (const auto& request : server_.Requests()) functions.insert(request.function);
        return functions;
    }
};

TEST_F(LiveSessionTest, TheConfigurationChoosesHowEachTableIsRead) {
    struct Case {
        const char* name;
        LiveConfiguration configuration;
        std::set<int> functions;
        bool writeRowsRead;
    };
    const auto maps = [](std::string generation, bool input, bool writeReadable) {
        LiveConfiguration configuration;
        configuration.generation = generation;
        configuration.inputRegisters = input;
        configuration.writeReadable = writeReadable;
        configuration.read = {"10"};
        configuration.write = {"20"};
        return configuration;
    };
    const Case cases[] = {
        {"generation 1, input registers", maps("1", true, false), {4}, false},
        {"generation 1, holding registers", maps("1", false, false), {3}, false},
        {"generation 0 ignores the input-register flag", maps("0", true, false), {3}, false},
        {"generation 0, Write table readable", maps("0", false, true), {3}, true},
        {"generation 1 never reads the Write table", maps("1", true, true), {4}, false},
    };
    server_.SetHolding(10, 11);
    server_.SetInput(10, 44);
    server_.SetHolding(20, 22);
    for (const auto& c : cases) {
        server_.ClearRequests();
        LiveSession session = Session(c.configuration);
        session.Poll();
        EXPECT_EQ(FunctionsUsed(), c.functions) << c.name;
        EXPECT_EQ(session.ReadRows()[0].value, c.functions.count(4) ? 44 : 11) << c.name;
        EXPECT_EQ(session.WriteRows()[0].value.has_value(), c.writeRowsRead) << c.name;
    }
}

TEST_F(LiveSessionTest, AFullScatteredMapTakesOnlyThePlannedRequests) {
    LiveConfiguration configuration;
    configuration.writeReadable = true;
    configuration.read = Addresses(1000, 244, 3);     // every third register
    configuration.write = Addresses(30000, 244, 11);  // never two in one request
    for (int i = 0; i < 244; ++i) server_.SetHolding(static_cast<std::uint16_t>(1000 + 3 * i), i);
    LiveSession session = Session(configuration);
    session.Poll();
    EXPECT_EQ(server_.Requests().size(), session.Plan().size());
    EXPECT_EQ(session.Plan().size(), 6u + 244u);
    for (int i = 0; i < 244; ++i) {
        EXPECT_EQ(session.ReadRows()[static_cast<std::size_t>(i)].value, i);
    }
    EXPECT_EQ(session.Status().requests, session.Plan().size());
    EXPECT_EQ(session.Status().failures, 0u);
}

TEST_F(LiveSessionTest, ValuesChangedOnTheDeviceAreMarkedAsChanged) {
    LiveSession session = Session(Rows({"5", "6", "5"}));
    server_.SetHolding(5, 1);
    session.Poll();
    const RowReading first = session.ReadRows()[0];
    EXPECT_EQ(first.changedAt, Clock::time_point{});  // a first value is no change
    EXPECT_EQ(session.ReadRows()[2].value, 1);        // the same register in two rows
    session.Poll();
    EXPECT_EQ(session.ReadRows()[0].changedAt, first.changedAt);
    server_.SetHolding(5, 2);
    session.Poll();
    EXPECT_EQ(session.ReadRows()[0].value, 2);
    EXPECT_EQ(session.ReadRows()[0].changedAt, session.ReadRows()[0].valueAt);
    EXPECT_EQ(session.ReadRows()[1].changedAt, Clock::time_point{});
}

TEST_F(LiveSessionTest, WritesArriveAndRowsShowWhatWasSentOrReadBack) {
    for (const bool readable : {false, true}) {
        LiveSession session = Session(Rows({}, {"200", "201", "200"}, readable));
        const RowWrite writes[] = {{0, 4660}, {1, 7}};
        session.Poll(writes);
        EXPECT_EQ(server_.Holding(200), 4660);
        EXPECT_EQ(server_.Holding(201), 7);
        for (const std::size_t row : {0u, 2u}) {
            EXPECT_EQ(session.WriteRows()[row].value, 4660) << readable;
            EXPECT_EQ(session.WriteRows()[row].sent, !readable) << readable;
        }
    }
}

TEST_F(LiveSessionTest, ARefusedWriteStaysOnItsRowAlsoWhenTheRegisterIsReadBack) {
    Faults refuseWrites;
    refuseWrites.exceptionAddresses = {200};
    refuseWrites.exceptionCode = 3;
    refuseWrites.exceptionsOnWritesOnly = true;
    server_.SetFaults(refuseWrites);
    server_.SetHolding(200, 5);
    for (const bool readable : {false, true}) {
        LiveSession session = Session(Rows({}, {"200", "201"}, readable));
        const RowWrite writes[] = {{0, 9}, {1, 7}};
        session.Poll(writes);
        EXPECT_EQ(session.WriteRows()[0].error, (ModbusError{Failure::Exception, 3, {}}))
            << readable;
        EXPECT_FALSE(session.WriteRows()[1].error) << readable;
        // Read back, the row shows what the device kept; otherwise nothing was sent.
        EXPECT_EQ(session.WriteRows()[0].value,
                  readable ? std::optional<std::uint16_t>(5) : std::nullopt)
            << readable;
        session.Poll();  // no write this time: the read back clears the error
        EXPECT_EQ(session.WriteRows()[0].error.failure,
                  readable ? Failure::None : Failure::Exception)
            << readable;
    }
}

TEST_F(LiveSessionTest, RowsThatNameNoRegisterAreShownButNeverPolled) {
    LiveSession session = Session(Rows({"12", "70000", "x"}));
    session.Poll();
    EXPECT_EQ(server_.Requests(), (std::vector<LoggedRequest>{{3, 12, 1}}));
    EXPECT_EQ(session.ReadRows()[1].error, (ModbusError{Failure::NoRegister, 0, "70000"}));
    EXPECT_EQ(session.ReadRows()[2].error.failure, Failure::NoRegister);
}

TEST_F(LiveSessionTest, ARefusedRegisterFailsAloneAfterTheReadIsSplit) {
    Faults faults;
    faults.exceptionAddresses = {103};
    server_.SetFaults(faults);
    server_.SetHolding(101, 9);
    LiveSession session = Session(Rows({"100", "101", "103", "110"}));
    session.Poll();
    const auto& rows = session.ReadRows();
    EXPECT_EQ(rows[1].value, 9);
    EXPECT_FALSE(rows[1].error);
    EXPECT_EQ(rows[2].error, (ModbusError{Failure::Exception, 2, {}}));
    EXPECT_EQ(session.Plan().size(), 4u);  // one read per register from now on
    server_.ClearRequests();
    session.Poll();
    EXPECT_EQ(server_.Requests().size(), 4u);
}

TEST_F(LiveSessionTest, EachFaultReachesTheRowsAndPollingRecovers) {
    struct Case {
        const char* name;
        Faults faults;
        Failure failure;
    };
    const auto with = [](auto set) {
        Faults faults;
        set(faults);
        return faults;
    };
    const Case cases[] = {
        {"slow replies", with([](Faults& f) { f.replyDelay = 1500ms; }), Failure::TimedOut},
        {"dropped connection", with([](Faults& f) { f.dropEvery = 1; }), Failure::Closed},
        {"closed mid-reply", with([](Faults& f) { f.closeMidReplyEvery = 1; }), Failure::Closed},
        {"exception", with([](Faults& f) {
             f.exceptionAddresses = {1};
             f.exceptionCode = 4;
         }),
         Failure::Exception},
        {"wrong count", with([](Faults& f) { f.wrongCount = true; }), Failure::MismatchedReply},
        {"wrong transaction", with([](Faults& f) { f.lie = modbussim::Lie::OtherTransaction; }),
         Failure::MismatchedReply},
    };
    LiveSession session = Session(Rows({"1", "2"}));
    server_.SetHolding(2, 77);
    session.Poll();
    for (const auto& c : cases) {
        server_.SetFaults(c.faults);
        session.Poll();
        EXPECT_EQ(session.ReadRows()[1].error.failure, c.failure) << c.name;
        EXPECT_EQ(session.ReadRows()[1].value, 77) << c.name;  // the last value stays
        server_.SetFaults({});
        session.Poll();
        EXPECT_FALSE(session.ReadRows()[1].error) << c.name;
    }
}

TEST_F(LiveSessionTest, AServerThatGoesAwayIsReconnectedWhenItReturns) {
    LiveSession session = Session(Rows({"1"}));
    server_.SetHolding(1, 5);
    session.Poll();
    ASSERT_TRUE(session.Status().connected);
    server_.Stop();
    session.Poll();  // the open connection is found closed
    EXPECT_EQ(session.ReadRows()[0].error.failure, Failure::Closed);
    EXPECT_FALSE(session.Status().connected);
    session.Poll();  // a new connection is refused; the next attempt waits
    EXPECT_EQ(session.ReadRows()[0].error.failure, Failure::Refused);
    EXPECT_EQ(session.Status().connectFailure.failure, Failure::Refused);
    EXPECT_GT(session.Status().nextAttempt, Clock::now());
    server_.Restart();
    server_.SetHolding(1, 6);
    // One sleep can end a little before the steady clock reaches its end where the system timer
    // is coarser than the clock (Windows); the session must not be asked too early.
    while (Clock::now() < session.Status().nextAttempt)
        std::this_thread::sleep_until(session.Status().nextAttempt);
    session.Poll();
    EXPECT_TRUE(session.Status().connected);
    EXPECT_EQ(session.ReadRows()[0].value, 6);
    EXPECT_FALSE(session.ReadRows()[0].error);
}

}  // namespace
}  // namespace tessel::modbus
