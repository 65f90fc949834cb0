// tessel-cli monitor and write against the test server on loopback: what they print, their exit
// statuses, and Ctrl-C while the device does not answer.
#include <signal.h>

#include <thread>

#include <gtest/gtest.h>

#include "modbus/LiveTexts.h"
#include "serial_updater/support/Child.h"
#include "support/LiveConfiguration.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "tools/modbussim/TestServer.h"
#include "tools/tessel-cli/LiveCommands.h"
#include "tools/tessel-cli/MonitorOutput.h"

namespace tessel::cli {
namespace {

using namespace std::chrono_literals;
using modbus::Failure;
using modbussim::Faults;
using modbussim::TestServer;
using testing::LiveConfiguration;
using testing::RunProgram;
using testing::TempDir;

// Checks the monitor's output functions in this process with hand-made snapshots, then runs the
// built tessel-cli against a Modbus server that lives in the test process. The fixture writes a
// configuration folder carrying that server's port, so a command reaches the server unless it
// names another host or port. Faults and register values are set on the server object between runs
// and stay in force until they are set again. Expected results are exact output texts and exit
// statuses.
const std::string kProgram = TESSEL_BIN_DIR "/tessel-cli";

// A line counts once its newline is found, so text after the last newline is dropped: "a\n\nb"
// gives "a" and an empty line. Size checks on the result therefore also require the last line to
// be ended.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(text.substr(from, end - from));
    return lines;
}

TEST(MonitorOutput, CsvHasOneLinePerRowWithTheErrorInWords) {
    modbus::LiveMap map;
    map.read = {{1, "100", "0", "1", "", 100}, {2, "x", "2", "3", "", std::nullopt}};
    map.write = {{1, "200", "0", "1", "", 200}};
    modbus::LiveSnapshot snapshot;
    // Milliseconds since 1970 in UTC: 1797585330 s is 2026-12-18 09:15:30, and the last three
    // digits give the .250 of the expected lines.
    snapshot.time =
        std::chrono::system_clock::time_point(std::chrono::milliseconds(1'797'585'330'250));
    snapshot.read.resize(2);
    snapshot.read[0].value = 4660;
    snapshot.read[1].error = {Failure::NoRegister, 0, "x"};
    snapshot.write.resize(1);
    snapshot.write[0].error = {Failure::MismatchedReply, 0, {}};
    // A failed row keeps its place with an empty value column. The last text holds a comma and is
    // therefore quoted; the others stay bare.
    EXPECT_EQ(MonitorCsv(map, snapshot, BuiltInTexts()),
              "2026-12-18T09:15:30.250Z,read,100,4660,\n"
              "2026-12-18T09:15:30.250Z,read,x,,Not a register address (0 to 65535): not polled\n"
              "2026-12-18T09:15:30.250Z,write,200,,\"The reply does not match the request "
              "(transaction, function or register count)\"\n");
}

TEST(MonitorOutput, TheTableFitsTheTerminal) {
    modbus::LiveMap map;
    for (int i = 0; i < 50; ++i)
        map.read.push_back({i + 1, std::to_string(i), "0", "1", "", static_cast<std::uint16_t>(i)});
    modbus::LiveSnapshot snapshot;
    snapshot.read.resize(50);
    snapshot.read[0].error = {Failure::TimedOut, 0, {}};
    const auto lines = MonitorTable(map, snapshot, BuiltInTexts(), {30, 10});
    // Of 50 rows, 44 are reported as left out, so 6 are shown; with the closing line and two
    // others that makes 9 of the 10 terminal lines. The closing line is itself cut at 30
    // characters.
    ASSERT_EQ(lines.size(), 9u);  // the terminal's last line stays free
    EXPECT_EQ(lines.back(), "... 44 more rows (--csv lists ");
    for (const auto& line : lines) EXPECT_LE(line.size(), 30u);
}

// A failure outlasts later clean polls, and the worst one is not the highest number: a refused
// connection (5) wins over an exception (8).
TEST(MonitorOutput, TheVerdictIsTheMostSeriousFailureOfAnyPoll) {
    const auto poll = [](Failure connect, Failure row) {
        modbus::LiveSnapshot snapshot;
        snapshot.status.connectFailure.failure = connect;
        snapshot.write.resize(1);
        snapshot.write[0].error.failure = row;
        return snapshot;
    };
    const std::pair<std::vector<modbus::LiveSnapshot>, int> cases[] = {
        {{}, 1},  // stopped before the first poll ended: nothing was read
        {{poll(Failure::None, Failure::None)}, 0},
        {{poll(Failure::None, Failure::TimedOut)}, 1},
        {{poll(Failure::None, Failure::NoRegister), poll(Failure::None, Failure::None)}, 1},
        {{poll(Failure::None, Failure::Exception), poll(Failure::None, Failure::Closed)}, 8},
        {{poll(Failure::Refused, Failure::Refused), poll(Failure::None, Failure::Exception)}, 5},
    };
    for (const auto& [polls, status] : cases) {
        MonitorVerdict verdict;
        for (const auto& snapshot : polls) verdict.Add(snapshot);
        EXPECT_EQ(verdict.ExitStatus(), status);
    }
}

// The members are built before the constructor body runs, so the server already has its port when
// the configuration is written.
class LiveCommands : public ::testing::Test {
  protected:
    LiveCommands() {
        LiveConfiguration configuration;
        configuration.port = server_.Port();
        configuration.read = {"100", "101"};
        configuration.write = {"200"};
        configuration.WriteTo(dir_.path());
    }
    std::vector<std::string> Command(std::vector<std::string> args) const {
        // The folder goes right behind the command name: {"monitor", "--csv"} becomes {"monitor",
        // folder, "--csv"}. `args` must hold at least the command.
        args.insert(args.begin() + 1, dir_.path().string());
        return args;
    }

    TestServer server_;
    TempDir dir_;
};

TEST_F(LiveCommands, MonitorPrintsWhatTheDeviceHolds) {
    server_.SetHolding(100, 4660);
    server_.SetHolding(101, 7);
    const auto result = RunProgram(kProgram, Command({"monitor", "--count", "1", "--csv"}));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const auto lines = Lines(result.out);
    // The header, two Read rows and one Write row. The Write row shows neither a value nor an
    // error, and the time differs per run, so just the line ends are compared.
    ASSERT_EQ(lines.size(), 4u) << result.out;
    EXPECT_EQ(lines[0], "time,table,register,value,error");
    EXPECT_TRUE(lines[1].ends_with(",read,100,4660,")) << lines[1];
    EXPECT_TRUE(lines[2].ends_with(",read,101,7,")) << lines[2];
    EXPECT_TRUE(lines[3].ends_with(",write,200,,")) << lines[3];
}

TEST_F(LiveCommands, ExitStatusesOfMonitorAndWrite) {
    Faults exception;
    // Register 101 is in the Read table and 200 in the Write table, so this one setting makes both
    // monitor and write end with 8.
    exception.exceptionAddresses = {101, 200};
    server_.SetFaults(exception);
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const std::string port = std::to_string(server_.Port());
    const Case cases[] = {
        {{"write", "200", "0x1234"}, 8},
        {{"monitor", "--count", "2"}, 8},
        {{"write", "201", "1"}, 1},  // not in the Write table
        {{"write", "200", "70000"}, 2},
        {{"monitor", "--host", "192.168.2", "--count", "1"}, 2},
        {{"monitor", "--count", "1", "--interval", "5"}, 2},
        {{"monitor", "--port", "1", "--count", "1"}, 5},
        {{"write", "200", "1", "--port", "1"}, 5},
    };
    for (const auto& c : cases) {
        const auto result = RunProgram(kProgram, Command(c.args));
        EXPECT_EQ(result.exitCode, c.status) << c.args[0] << " " << c.args[1] << result.err;
    }
    // The exception on register 200 must be lifted first, or this write would end with 8 as well.
    server_.SetFaults({});
    const auto written = RunProgram(kProgram, Command({"write", "200", "-2"}));
    EXPECT_EQ(written.exitCode, 0) << written.err;
    // -2 is stored as its 16-bit two's complement: 65536 - 2 = 65534 = 0xFFFE.
    EXPECT_EQ(server_.Holding(200), 0xFFFE);
    EXPECT_EQ(written.out, "127.0.0.1:" + port + ": register 200 = 65534 (0xFFFE)\n");
}

TEST_F(LiveCommands, CtrlCEndsMonitorWhileTheDeviceDoesNotAnswer) {
    Faults silent;
    // Longer than the 60 s request timeout below, so neither an answer nor a timeout can end the
    // program before the signal does.
    silent.replyDelay = 120s;
    server_.SetFaults(silent);
    auto command = Command({"monitor", "--timeout", "60000"});
    // The program goes in front after Command() has run; the other way round the folder would land
    // before "monitor".
    command.insert(command.begin(), kProgram);
    updater_test::Child monitor(command);
    // The header comes before any answer. The loop below then waits for a request to reach the
    // server, so that the signal arrives while the program waits for a reply.
    ASSERT_EQ(monitor.ReadLine(10s), "time,table,register,value,error");
    while (server_.Requests().empty()) std::this_thread::sleep_for(5ms);
    ::kill(monitor.Pid(), SIGINT);
    // Far less than the minute the request would wait for its answer; nothing was read.
    EXPECT_EQ(monitor.Wait(10s), 1);
}

}  // namespace
}  // namespace tessel::cli
