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

// Only the two address lists and the readable flag are set; the other fields keep the defaults of
// LiveConfiguration. Addresses stay strings so that a test can also pass one that names no
// register, such as "x".
LiveConfiguration Rows(std::vector<std::string> read, std::vector<std::string> write = {},
                       bool writeReadable = false) {
    LiveConfiguration configuration;
    configuration.read = std::move(read);
    configuration.write = std::move(write);
    configuration.writeReadable = writeReadable;
    return configuration;
}

// GoogleTest builds a new fixture for each test, so registers, faults and the request log start
// afresh there. Within one test they persist, which is why loops call ClearRequests or SetFaults
// themselves. Sessions are locals of the test body and are gone before server_ is destroyed.
class LiveSessionTest : public ::testing::Test {
  protected:
    TestServer server_;
    TempDir dir_;

    // The configuration goes through files: it is written to the temporary folder and read back as
    // a project, so the map under test comes from the project readers, not from the test's own
    // structure. It is taken by value because the server's port is put into it first.
    LiveMap Map(LiveConfiguration configuration) {
        configuration.port = server_.Port();
        configuration.WriteTo(dir_.path());
        return LiveMapOf(project::ReadConfiguration(dir_.path()), project::ReadValues(dir_.path()));
    }
    // Nothing is polled here, so a test can set registers or faults between creating the session
    // and its first Poll. The host comes from the map, the time-outs from kQuick.
    LiveSession Session(const LiveConfiguration& configuration) {
        LiveMap map = Map(configuration);
        return LiveSession(map, map.host, server_.Port(), kQuick);
    }
    // A set drops repeats: it tells which function codes were sent since the log was last cleared,
    // not how often.
    std::set<int> FunctionsUsed() const {
        std::set<int> functions;
        for (const auto& request : server_.Requests()) functions.insert(request.function);
        return functions;
    }
};

// Modbus function 3 reads holding registers and function 4 reads input registers, so the logged
// codes show which table was asked.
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
    // Input registers are used only when generation 1 and the flag come together, and the Write
    // table is read only when generation 0 and the readable flag do. The last case sets both flags
    // under generation 1 and must still send function 4 alone.
    const Case cases[] = {
        {"generation 1, input registers", maps("1", true, false), {4}, false},
        {"generation 1, holding registers", maps("1", false, false), {3}, false},
        {"generation 0 ignores the input-register flag", maps("0", true, false), {3}, false},
        {"generation 0, Write table readable", maps("0", false, true), {3}, true},
        {"generation 1 never reads the Write table", maps("1", true, true), {4}, false},
    };
    // Register 10 holds 11 as a holding register and 44 as an input register, so the value in the
    // row proves which kind was read.
    server_.SetHolding(10, 11);
    server_.SetInput(10, 44);
    server_.SetHolding(20, 22);
    for (const auto& c : cases) {
        // Without this, function codes of the previous case would stay in the set and fail the
        // comparison.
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
    // Steps of 3 are bridged, reading the two unused registers between rows; steps of 11 are not,
    // so each of those rows costs its own request.
    configuration.write = Addresses(30000, 244, 11);  // never two in one request
    // Each register holds its row number, so a value assigned to the wrong row shows up below.
    for (int i = 0; i < 244; ++i) server_.SetHolding(static_cast<std::uint16_t>(1000 + 3 * i), i);
    LiveSession session = Session(configuration);
    session.Poll();
    EXPECT_EQ(server_.Requests().size(), session.Plan().size());
    // A Modbus read takes at most 125 registers. At a step of 3, 42 rows span 1 + 41 * 3 = 124
    // registers and a 43rd would make 127, so 244 rows need 6 reads. The 244 Write rows add one
    // each.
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
    // A copy, so that the time of the first poll can still be compared after later polls.
    const RowReading first = session.ReadRows()[0];
    EXPECT_EQ(first.changedAt, Clock::time_point{});  // a first value is no change
    EXPECT_EQ(session.ReadRows()[2].value, 1);        // the same register in two rows
    session.Poll();
    // Reading the same value again must not move the time of change.
    EXPECT_EQ(session.ReadRows()[0].changedAt, first.changedAt);
    server_.SetHolding(5, 2);
    session.Poll();
    EXPECT_EQ(session.ReadRows()[0].value, 2);
    // A change carries the time of the reading that brought it, so the two times are equal, not
    // merely close.
    EXPECT_EQ(session.ReadRows()[0].changedAt, session.ReadRows()[0].valueAt);
    EXPECT_EQ(session.ReadRows()[1].changedAt, Clock::time_point{});
}

TEST_F(LiveSessionTest, WritesArriveAndRowsShowWhatWasSentOrReadBack) {
    for (const bool readable : {false, true}) {
        LiveSession session = Session(Rows({}, {"200", "201", "200"}, readable));
        // Each write names a row by its index, not its register: row 0 is register 200 and row 1
        // is register 201. Row 2 repeats register 200 and must show the value although no write
        // names it.
        const RowWrite writes[] = {{0, {4660}}, {1, {7}}};
        session.Poll(writes);
        EXPECT_EQ(server_.Holding(200), 4660);
        EXPECT_EQ(server_.Holding(201), 7);
        for (const std::size_t row : {0u, 2u}) {
            EXPECT_EQ(session.WriteRows()[row].value, 4660) << readable;
            // The sent flag marks a value known only from the write; once the register is read
            // back, the value counts as read.
            EXPECT_EQ(session.WriteRows()[row].sent, !readable) << readable;
        }
    }
}

TEST_F(LiveSessionTest, ARefusedWriteStaysOnItsRowAlsoWhenTheRegisterIsReadBack) {
    Faults refuseWrites;
    refuseWrites.exceptionAddresses = {200};
    refuseWrites.exceptionCode = 3;
    // Reads of register 200 must still succeed, otherwise the read back could neither show the
    // kept 5 nor clear the error in the second poll.
    refuseWrites.exceptionsOnWritesOnly = true;
    server_.SetFaults(refuseWrites);
    server_.SetHolding(200, 5);
    for (const bool readable : {false, true}) {
        LiveSession session = Session(Rows({}, {"200", "201"}, readable));
        const RowWrite writes[] = {{0, {9}}, {1, {7}}};
        session.Poll(writes);
        EXPECT_EQ(session.WriteRows()[0].error, (ModbusError{Failure::Exception, 3, {}}))
            << readable;
        // The refusal of row 0 does not stop the write of row 1 in the same poll.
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

TEST_F(LiveSessionTest, ThirtyTwoBitRowsTakeTheirSecondRegisterInTheSamePoll) {
    LiveConfiguration configuration = Rows({"100", "101", "200", "300"});
    // Typed takes the table (true for Read, false for Write) and a register number, not a row
    // index.
    configuration.Typed(true, 100, "f32").Typed(true, 200, "u32-cdab").Typed(true, 300, "f32");
    const std::pair<std::uint16_t, std::uint16_t> words[] = {
        {100, 0x41AC}, {101, 0x0000}, {200, 0x0001}, {201, 0x0002}, {300, 0x1234}, {301, 0x5678}};
    for (const auto& [reg, word] : words) server_.SetHolding(reg, word);
    Faults refuse301;
    // The default exception code applies, which the check of the fourth row below shows to be 2.
    refuse301.exceptionAddresses = {301};
    server_.SetFaults(refuse301);
    LiveSession session = Session(configuration);
    session.Poll();
    const auto& rows = session.ReadRows();
    EXPECT_EQ(rows[0].value, 0x41AC);
    EXPECT_EQ(rows[0].second, 0x0000);
    EXPECT_EQ(rows[1].value, 0x0000);  // part of row 1, with its own word as well
    EXPECT_EQ(rows[1].second, std::nullopt);
    // partOfRow counts from 1, so the row at index 0 is 1 here.
    EXPECT_EQ(session.Map().read[1].partOfRow, 1);
    // The rows keep the raw words in register order; the "cdab" word order of the type does not
    // swap them.
    EXPECT_EQ(rows[2].value, 0x0001);  // 201 has no row and is read for row 3
    EXPECT_EQ(rows[2].second, 0x0002);
    // A pair whose second register fails is not taken: the row keeps what it had and says why.
    EXPECT_EQ(rows[3].value, std::nullopt);
    EXPECT_EQ(rows[3].error, (ModbusError{Failure::Exception, 2, {}}));

    server_.SetFaults({});
    // Only the second word of the first row changes, from 0x0000 to 0x0001, and that alone must
    // mark the row as changed.
    server_.SetHolding(101, 0x0001);
    session.Poll();
    EXPECT_EQ(session.ReadRows()[0].second, 0x0001);
    EXPECT_EQ(session.ReadRows()[0].changedAt, session.ReadRows()[0].valueAt);
    EXPECT_EQ(session.ReadRows()[3].second, 0x5678);
}

TEST_F(LiveSessionTest, TypedRowsCostNoMoreRequestsThanTheSameRegistersUntyped) {
    const struct {
        const char* name;
        std::vector<std::string> registers;
    } maps[] = {
        {"contiguous", Addresses(0, 244)},
        {"every third of 732", Addresses(1000, 244, 3)},
        {"scattered over 2000", Addresses(20000, 244, 8)},
    };
    for (const auto& map : maps) {
        LiveConfiguration untyped = Rows(map.registers, map.registers, true);
        LiveConfiguration typed = untyped;
        // Every other row is typed, so in the contiguous map the pairs 0-1, 2-3 and so on never
        // overlap. In the other maps each second register has no row of its own.
        for (std::size_t i = 0; i < map.registers.size(); i += 2) {
            const auto reg = static_cast<std::uint16_t>(std::stoi(map.registers[i]));
            typed.Typed(true, reg, "f32-cdab").Typed(false, reg, "s32");
        }
        // Only the plans are compared; nothing is polled.
        EXPECT_EQ(Session(typed).Plan().size(), Session(untyped).Plan().size()) << map.name;
    }
    // A 32-bit row whose second register has no row: read in the request that reads its first.
    LiveConfiguration alone = Rows({"10", "20"});
    alone.Typed(true, 10, "f32").Typed(true, 20, "u32");
    // The range is a first register and a count: 10 up to 21, the second register of the row at
    // 20, makes 12 registers in one read.
    EXPECT_EQ(Session(alone).Plan(),
              (std::vector<PlannedRead>{{MapTable::Read, RegisterKind::Holding, {10, 12}}}));
}

TEST_F(LiveSessionTest, ThirtyTwoBitWritesGoInOneRequestOrInTwoWhereTheUserChose) {
    for (const bool readable : {false, true}) {
        server_.ClearRequests();
        LiveConfiguration configuration = Rows({}, {"200", "201", "300"}, readable);
        configuration.Typed(false, 200, "f32");
        LiveSession session = Session(configuration);
        // The second write gives two words to row 2, register 300, which is not described as a
        // 32-bit row.
        const RowWrite both[] = {{0, {0x41AC, 0x0001}}, {2, {0x0000, 0x0001}}};
        session.Poll(both);
        EXPECT_EQ(server_.Holding(200), 0x41AC);
        EXPECT_EQ(server_.Holding(201), 0x0001);
        // 301 is no register of the Write table: nothing of row 3 is sent.
        EXPECT_EQ(server_.Holding(300), 0);
        const std::vector<LoggedRequest> sent = server_.Requests();
        ASSERT_FALSE(sent.empty());
        // A logged request is function, first register and count: function 16 writes registers 200
        // and 201 together. It comes first because writes go out before the read back.
        EXPECT_EQ(sent.front(), (LoggedRequest{16, 200, 2}));
        // Function 3 is the read back, present only when the table is readable. One other request
        // in total proves that register 300 caused none.
        EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](auto& r) { return r.function != 3; }),
                  1);
        EXPECT_EQ(session.WriteRows()[0].value, 0x41AC) << readable;
        EXPECT_EQ(session.WriteRows()[0].second, 0x0001) << readable;
        // The row of 201 was not written by itself, yet it shows the second word of the pair that
        // covers it.
        EXPECT_EQ(session.WriteRows()[1].value, 0x0001) << readable;  // the row of 201
        EXPECT_EQ(session.WriteRows()[0].sent, !readable);

        server_.ClearRequests();
        session.SetSplitWrites(true);
        const RowWrite again[] = {{0, {0x4000, 0x0002}}};
        session.Poll(again);
        // Split, the pair goes out as two function 6 requests, the lower register first.
        EXPECT_EQ(server_.Requests().front(), (LoggedRequest{6, 200, 1}));
        EXPECT_EQ(server_.Requests()[1], (LoggedRequest{6, 201, 1}));
        EXPECT_EQ(server_.Holding(201), 0x0002);
    }
}

TEST_F(LiveSessionTest, ADeviceThatRefusesFunctionSixteenIsToldApart) {
    Faults refuse16;
    // The server refuses function 16 with exception code 1 while function 6 still works, so the
    // same write can succeed once it is split.
    refuse16.refusedFunctions = {16};
    server_.SetFaults(refuse16);
    LiveConfiguration configuration = Rows({}, {"200", "201"});
    configuration.Typed(false, 200, "u32");
    LiveSession session = Session(configuration);
    const RowWrite write[] = {{0, {0x0001, 0x0002}}};
    session.Poll(write);
    // The list holds row indices, here that of the row whose pair was refused.
    EXPECT_EQ(session.MultipleWritesRefused(), (std::vector<std::size_t>{0}));
    EXPECT_EQ(session.WriteRows()[0].error, (ModbusError{Failure::Exception, 1, {}}));
    // The row of 201 gets the error too, since the refused request covered its register.
    EXPECT_EQ(session.WriteRows()[1].error, (ModbusError{Failure::Exception, 1, {}}));
    EXPECT_EQ(server_.Holding(200), 0);
    session.Poll();
    // The list describes the latest poll only: a poll without a write empties it.
    EXPECT_TRUE(session.MultipleWritesRefused().empty());
    session.SetSplitWrites(true);
    session.Poll(write);
    EXPECT_TRUE(session.MultipleWritesRefused().empty());
    EXPECT_EQ(server_.Holding(200), 0x0001);
    EXPECT_EQ(server_.Holding(201), 0x0002);
    EXPECT_FALSE(session.WriteRows()[0].error);
}

TEST_F(LiveSessionTest, NewValueDescriptionsChangeThePlanAtOnce) {
    LiveConfiguration configuration = Rows({"40"});
    server_.SetHolding(40, 0x3F80);
    server_.SetHolding(41, 0x0000);
    LiveSession session = Session(configuration);
    session.Poll();
    EXPECT_EQ(session.ReadRows()[0].second, std::nullopt);
    project::ValueTable values;
    // Descriptions are keyed by register, so 40 is the register and not a row. 0x3F80 and 0x0000
    // together are the 32-bit float 1.0.
    values.read[40].type = *project::ParseValueType("f32");
    session.SetValues(values);
    EXPECT_TRUE(session.Map().read[0].Wide());
    session.Poll();
    EXPECT_EQ(session.ReadRows()[0].second, 0x0000);
    // The next poll already asks for two registers from 40 in one read, without a new session.
    EXPECT_EQ(server_.Requests().back(), (LoggedRequest{3, 40, 2}));
}

TEST_F(LiveSessionTest, RowsThatNameNoRegisterAreShownButNeverPolled) {
    LiveSession session = Session(Rows({"12", "70000", "x"}));
    session.Poll();
    EXPECT_EQ(server_.Requests(), (std::vector<LoggedRequest>{{3, 12, 1}}));
    // 70000 lies above 65535, the highest Modbus address. The error carries the text of the row,
    // so the display can name it.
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
    // The value is there after a single Poll: the registers of the refused read are asked again
    // one by one within the same poll.
    EXPECT_EQ(rows[1].value, 9);
    EXPECT_FALSE(rows[1].error);
    EXPECT_EQ(rows[2].error, (ModbusError{Failure::Exception, 2, {}}));
    EXPECT_EQ(session.Plan().size(), 4u);  // one read per register from now on
    // The first poll also logged the refused read, so the log is cleared to count the second poll
    // alone.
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
    // Each case starts from faultless settings and changes only what its function sets.
    const auto with = [](auto set) {
        Faults faults;
        set(faults);
        return faults;
    };
    // The slow reply takes 1500 ms, longer than the 1 s that kQuick allows for an answer.
    const Case cases[] = {
        {"slow replies", with([](Faults& f) { f.replyDelay = 1500ms; }), Failure::TimedOut},
        {"dropped connection", with([](Faults& f) { f.dropEvery = 1; }), Failure::Closed},
        {"closed mid-reply", with([](Faults& f) { f.closeMidReplyEvery = 1; }), Failure::Closed},
        {"exception", with([](Faults& f) {
             f.exceptionAddresses = {1};
             // The loop checks the row of register 2, though only register 1 is refused. With code
             // 4 the shared read fails as a whole; it is not split as with code 2, where register
             // 2 would have been read alone.
             f.exceptionCode = 4;
         }),
         Failure::Exception},
        {"wrong count", with([](Faults& f) { f.wrongCount = true; }), Failure::MismatchedReply},
        {"wrong transaction", with([](Faults& f) { f.lie = modbussim::Lie::OtherTransaction; }),
         Failure::MismatchedReply},
    };
    LiveSession session = Session(Rows({"1", "2"}));
    server_.SetHolding(2, 77);
    // A poll without faults first gives the row its 77, which the checks below expect to survive
    // each fault.
    session.Poll();
    for (const auto& c : cases) {
        server_.SetFaults(c.faults);
        session.Poll();
        EXPECT_EQ(session.ReadRows()[1].error.failure, c.failure) << c.name;
        EXPECT_EQ(session.ReadRows()[1].value, 77) << c.name;  // the last value stays
        server_.SetFaults({});
        // One poll must be enough to recover, also where the fault closed the connection.
        session.Poll();
        EXPECT_FALSE(session.ReadRows()[1].error) << c.name;
    }
}

TEST_F(LiveSessionTest, AServerThatGoesAwayIsReconnectedWhenItReturns) {
    LiveSession session = Session(Rows({"1"}));
    server_.SetHolding(1, 5);
    session.Poll();
    // The connection must be open here; otherwise the poll after Stop would report a refused
    // connection, not a closed one.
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
    // A value other than the earlier 5 proves that the row was read again after the reconnection.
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
