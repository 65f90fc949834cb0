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

const std::string kProgram = TESSEL_BIN_DIR "/tessel-cli";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(text.substr(from, end - from));
    return lines;
}

TEST(MonitorOutput, TheTableFitsTheTerminal) {
    modbus::LiveMap map;
    for (int i = 0; i < 50; ++i)
        map.read.push_back({i + 1, std::to_string(i), "0", "1", "", static_cast<std::uint16_t>(i)});
    modbus::LiveSnapshot snapshot;
    snapshot.read.resize(50);
    snapshot.read[0].error = {Failure::TimedOut, 0, {}};
    const auto lines = MonitorTable(map, snapshot, BuiltInTexts(), {30, 10});
    ASSERT_EQ(lines.size(), 9u);  // the terminal's last line stays free
    EXPECT_EQ(lines.back(), "... 44 more rows (--csv lists ");
    for (const auto& line : lines) EXPECT_LE(line.size(), 30u);
}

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
    ASSERT_EQ(lines.size(), 4u) << result.out;
    EXPECT_EQ(lines[0], "time,table,register,value,error");
    EXPECT_TRUE(lines[1].ends_with(",read,100,4660,")) << lines[1];
    EXPECT_TRUE(lines[2].ends_with(",read,101,7,")) << lines[2];
    EXPECT_TRUE(lines[3].ends_with(",write,200,,")) << lines[3];
}

TEST_F(LiveCommands, ExitStatusesOfMonitorAndWrite) {
    Faults exception;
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
    server_.SetFaults({});
    const auto written = RunProgram(kProgram, Command({"write", "200", "-2"}));
    EXPECT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(server_.Holding(200), 0xFFFE);
    EXPECT_EQ(written.out, "127.0.0.1:" + port + ": register 200 = 65534 (0xFFFE)\n");
}

// Halves swapped (Read row 2, Write row 1) and bytes shared (Read rows 1 and 3 on byte 1, both
// halves of Write row 2 on byte 2): each byte shows what the rows put there, "!!" once they
// disagree, "??" for a row the device refuses, "--" for a byte no row fills.
TEST_F(LiveCommands, MonitorPrintsTheProfibusImage) {
    LiveConfiguration configuration;
    configuration.port = server_.Port();
    configuration.writeReadable = true;
    configuration.read = {"100", "101", "102"};
    configuration.readBytes = {{"0", "1"}, {"3", "2"}, {"4", "1"}};
    configuration.inputBytes = "6";
    configuration.write = {"200", "201"};
    configuration.writeBytes = {{"1", "0"}, {"2", "2"}};
    configuration.outputBytes = "4";
    configuration.WriteTo(dir_.path());
    server_.SetHolding(100, 0x1234);
    server_.SetHolding(101, 0xABCD);
    server_.SetHolding(102, 0x5634);
    server_.SetHolding(200, 0x0102);
    server_.SetHolding(201, 0x7777);
    const auto image = [&] {
        return RunProgram(kProgram, Command({"monitor", "--profibus", "--count", "1"}));
    };
    auto result = image();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "IN 12 34 CD AB 56 --\nOUT 02 01 77 --\n");
    EXPECT_EQ(result.err, "");

    server_.SetHolding(102, 0x5699);
    Faults exception;
    exception.exceptionAddresses = {101};
    server_.SetFaults(exception);
    result = image();
    EXPECT_EQ(result.exitCode, 8);
    EXPECT_EQ(result.out, "IN 12 !! ?? ?? 56 --\nOUT 02 01 77 --\n");
    EXPECT_EQ(result.err, "read row 2: Modbus exception 2: Illegal Data Address\n");

    EXPECT_EQ(RunProgram(kProgram, Command({"monitor", "--profibus", "--csv"})).exitCode, 2);
}

TEST_F(LiveCommands, TheOutputImageOfAWriteTableThatCannotBeReadIsUnknown) {
    server_.SetHolding(100, 0x0102);
    const auto result = RunProgram(kProgram, Command({"monitor", "--profibus", "--count", "1"}));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const auto lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 2u) << result.out;
    // Read rows 100 and 101 both sit on bytes 0 and 1, so the two registers must agree.
    EXPECT_TRUE(lines[0].starts_with("IN !! !! -- --")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("OUT ?? ?? -- --")) << lines[1];
    EXPECT_EQ(lines[1].size(), std::string("OUT").size() + 244 * 3);
    EXPECT_EQ(result.err,
              "OUT: the device does not let the Modbus Write table be read back, so the output "
              "bytes it fills show ??\n");
}

TEST_F(LiveCommands, AReplyOutOfStepFailsWriteAndMonitorWithTheReason) {
    using modbussim::Lie;
    struct Case {
        Lie lie;
        std::vector<std::string> args;
        const char* reason;
    };
    // Before, write said "register 200 = 1" for a wrong echo and monitor showed the values.
    const Case lies[] = {
        {Lie::OtherValueEchoed, {"write", "200", "1"}, "Value 2 echoed instead of 1"},
        {Lie::OtherRegisterEchoed, {"write", "200", "1"}, "Register 201 echoed instead of 200"},
        {Lie::OtherUnit, {"write", "200", "1"}, "Unit id 0 instead of 255"},
        {Lie::LengthFieldMax, {"write", "200", "1"}, "Length field 65535 instead of 6"},
        {Lie::OtherUnit, {"monitor", "--count", "1"}, "Unit id 0 instead of 255"},
        {Lie::OtherProtocol, {"monitor", "--count", "1"}, "Protocol id 1 instead of 0"},
        {Lie::LengthFieldMax, {"monitor", "--count", "1"}, "Length field 65535 instead of 7"},
        {Lie::LengthFieldLong, {"monitor", "--count", "1"}, "Length field 9 instead of 7"},
        {Lie::OddByteCount, {"monitor", "--count", "1"}, "Byte count 5 instead of 4"},
    };
    server_.SetHolding(100, 4660);
    for (const auto& c : lies) {
        Faults faults;
        faults.lie = c.lie;
        server_.SetFaults(faults);
        const auto result = RunProgram(kProgram, Command(c.args));
        const std::string said = result.out + result.err;
        EXPECT_EQ(result.exitCode, 1) << c.reason << "\n" << said;
        EXPECT_NE(said.find(c.reason + std::string(" (reply out of step, connection closed)")),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find(",read,100,4660,"), std::string::npos) << said;
        EXPECT_EQ(result.out.find("register 200 ="), std::string::npos) << said;
    }
}

TEST_F(LiveCommands, TheTimeOutBoundsTheWholeReplyOfWriteAndMonitor) {
    // Each reply one byte every 0.9 s: within the time-out byte by byte, 9.9 s or more in all.
    Faults dripping;
    dripping.byteGap = 900ms;
    server_.SetFaults(dripping);
    for (const auto& args :
         {std::vector<std::string>{"write", "200", "1", "--timeout", "1000"},
          std::vector<std::string>{"monitor", "--count", "1", "--timeout", "1000"}}) {
        const auto started = std::chrono::steady_clock::now();
        const auto result = RunProgram(kProgram, Command(args));
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(result.exitCode, 1) << args[0] << "\n" << result.out << result.err;
        EXPECT_NE((result.out + result.err).find("No answer within the time-out"),
                  std::string::npos)
            << result.out << result.err;
        EXPECT_LT(took, 8s) << args[0];
    }
}

TEST_F(LiveCommands, CtrlCEndsMonitorWhileTheDeviceDoesNotAnswer) {
    Faults silent;
    silent.replyDelay = 120s;
    server_.SetFaults(silent);
    auto command = Command({"monitor", "--timeout", "60000"});
    command.insert(command.begin(), kProgram);
    updater_test::Child monitor(command);
    ASSERT_EQ(monitor.ReadLine(10s), "time,table,register,value,error");
    while (server_.Requests().empty()) std::this_thread::sleep_for(5ms);
    ::kill(monitor.Pid(), SIGINT);
    // Far less than the minute the request would wait for its answer; nothing was read.
    EXPECT_EQ(monitor.Wait(10s), 1);
}

}  // namespace
}  // namespace tessel::cli
