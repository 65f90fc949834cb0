// tessel-cli monitor and write against the test server on loopback: what they print, their exit
// statuses, and Ctrl-C while the device does not answer.
#include <signal.h>

#include <thread>

#include <gtest/gtest.h>

#include "audit/AuditLog.h"
#include "modbus/LiveTexts.h"
#include "modbus/PollCsv.h"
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

// Tests monitor and write of tessel-cli in two ways: the MonitorOutput tests call the table and
// verdict code directly with snapshots made by hand, while the LiveCommands tests run the built
// program against a TestServer living in the test itself. Such a test writes a configuration
// folder with the server's port, presets registers or faults, runs the program, and then compares
// its exit status and output, and often what the server holds. Registers and faults stay on the
// server between the runs of one test, so the order of the runs matters.
const std::string kProgram = TESSEL_BIN_DIR "/tessel-cli";

// Takes only text that ends in a newline: "a\n\nb" gives "a" and "", and the "b" is dropped. A
// check on the number of lines therefore also fails when the last line is not ended.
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
    // The values run parallel to the rows of the map, so there have to be as many.
    snapshot.read.resize(50);
    // The failed row is among those shown, so its error text has to fit the width too.
    snapshot.read[0].error = {Failure::TimedOut, 0, {}};
    const auto lines = MonitorTable(map, snapshot, BuiltInTexts(), {30, 10});
    ASSERT_EQ(lines.size(), 9u);  // the terminal's last line stays free
    EXPECT_EQ(lines.back(), "... 44 more rows (--csv lists ");
    for (const auto& line : lines) EXPECT_LE(line.size(), 30u);
}

TEST(MonitorOutput, TheVerdictIsTheMostSeriousFailureOfAnyPoll) {
    // One poll with a single row, in the Write table, and the connection's failure beside it.
    const auto poll = [](Failure connect, Failure row) {
        modbus::LiveSnapshot snapshot;
        snapshot.status.connectFailure.failure = connect;
        snapshot.write.resize(1);
        snapshot.write[0].error.failure = row;
        return snapshot;
    };
    // Seriousness does not follow the number: a refused connection (5) outranks an exception (8),
    // which outranks the failures that give 1. The fourth case shows that a good poll does not
    // clear an earlier failure, the last two that the worst one counts, whichever poll it came in.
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

// Gives a test a running server and a folder that points to it, with Read rows 100 and 101 and
// Write row 200. A test that needs other rows writes its own configuration over this one before it
// runs the program.
class LiveCommands : public ::testing::Test {
  protected:
    // The members are complete before this body runs, so the server already has its port when the
    // folder is written.
    LiveCommands() {
        LiveConfiguration configuration;
        configuration.port = server_.Port();
        configuration.read = {"100", "101"};
        configuration.write = {"200"};
        configuration.WriteTo(dir_.path());
    }
    // Puts the folder behind the command word: {"monitor", "--csv"} becomes {"monitor", folder,
    // "--csv"}. The arguments must hold at least that word, since the insertion point is one past
    // the first. The program's own path is left out, because RunProgram adds it.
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
    // The header, two Read rows and one Write row. The Write row has no value, and that alone does
    // not make the run fail.
    ASSERT_EQ(lines.size(), 4u) << result.out;
    EXPECT_EQ(lines[0], "time,table,register,value,error,type,reading,unit");
    // Compared from the second column on, because the time in front changes with each run.
    EXPECT_TRUE(lines[1].ends_with(",read,100,4660,,u16,4660,")) << lines[1];
    EXPECT_TRUE(lines[2].ends_with(",read,101,7,,u16,7,")) << lines[2];
    EXPECT_TRUE(lines[3].ends_with(",write,200,,,u16,,")) << lines[3];
}

TEST_F(LiveCommands, MonitorShowsEachValueAsItsTypeHasIt) {
    LiveConfiguration configuration;
    configuration.port = server_.Port();
    configuration.read = {"100", "101", "102"};
    // The first argument picks the table, true for Read and false for Write. The float at 100
    // takes register 101 as its second half, so row 2 keeps its raw value but has no reading of
    // its own.
    configuration.Typed(true, 100, "f32-cdab", 0.1, 0, "bar").Typed(true, 102, "s16", 0.5);
    configuration.WriteTo(dir_.path());
    server_.SetHolding(100, 0x0000);
    server_.SetHolding(101, 0x4357);  // 215.0 as a float, low word first
    // 0xFFFD is -3 as a signed word, and -3 * 0.5 gives the -1.5 expected below. The float gives
    // 215.0 * 0.1 = 21.5.
    server_.SetHolding(102, 0xFFFD);
    const auto result = RunProgram(kProgram, Command({"monitor", "--count", "1", "--csv"}));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const auto lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 4u) << result.out;
    EXPECT_TRUE(lines[1].ends_with(",read,100,0,,f32-cdab,21.5,bar")) << lines[1];
    EXPECT_TRUE(lines[2].ends_with(",read,101,17239,,u16,,")) << lines[2];  // part of row 1
    EXPECT_TRUE(lines[3].ends_with(",read,102,65533,,s16,-1.5,")) << lines[3];

    // The same folder once more, now through the table code in this process, with the words put
    // into the snapshot by hand instead of polled.
    modbus::LiveMap map = modbus::LiveMapOf(project::ReadConfiguration(dir_.path()),
                                            project::ReadValues(dir_.path()));
    modbus::LiveSnapshot snapshot;
    snapshot.read.resize(3);
    snapshot.read[0].value = 0x0000;
    // The first row carries both words of its float; row 2 still has its own word as well.
    snapshot.read[0].second = 0x4357;
    snapshot.read[1].value = 0x4357;
    const auto table = MonitorTable(map, snapshot, BuiltInTexts(), {120, 20});
    // Index 2 is the first row, below the two lines on top. The four bytes 00 00 43 57 stand at
    // the end in decimal, as 0 0 67 87.
    EXPECT_NE(table[2].find("f32-cdab 21.5 bar   0x0000 0x4357 0 0 67 87"), std::string::npos)
        << table[2];
    EXPECT_NE(table[3].find("part of row 1"), std::string::npos) << table[3];
}

TEST_F(LiveCommands, WriteTakesTheValueInTheRowsTypeAndUnit) {
    LiveConfiguration configuration;
    configuration.port = server_.Port();
    configuration.write = {"200", "201", "300", "400", "500"};
    configuration.Typed(false, 200, "f32-cdab", 0.1, 0, "bar")
        .Typed(false, 300, "u16", 0.1)
        .Typed(false, 400, "bit:3")
        .Typed(false, 500, "u32");  // 501 has no row of the Write table
    configuration.WriteTo(dir_.path());
    const std::string where = "127.0.0.1:" + std::to_string(server_.Port()) + ": ";
    // Status 2 stands for a value that does not fit, 1 for a row that cannot take the value this
    // way. With the factor 0.1, 21.5 becomes 215 (0x00D7), while 21.55 would need 215.5 and is
    // refused. --raw passes by type and factor, so it may write the second half of a float, but it
    // takes whole register values only.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* said;
    } cases[] = {
        {{"write", "200", "21.5"}, 0, "register 200 = 21.5 bar (0x0000 0x4357)\n"},
        {{"write", "300", "21.5"}, 0, "register 300 = 21.5 (0x00D7)\n"},
        {{"write", "300", "21.55"}, 2, "a number from 0.0 to 6553.5 in steps of 0.1"},
        {{"write", "300", "21,5"}, 2, "cannot be written as u16"},
        {{"write", "201", "1"}, 1, "Row 2 is part of the 32-bit value of row 1"},
        {{"write", "500", "1"}, 1, "Register 501, the second half"},
        {{"write", "400", "1"}, 1, "write the whole word with --raw"},
        {{"write", "400", "0x0108", "--raw"}, 0, "register 400 = 264 (0x0108)\n"},
        {{"write", "201", "-1", "--raw"}, 0, "register 201 = 65535 (0xFFFF)\n"},
        {{"write", "300", "21.5", "--raw"}, 2, "is not a register value"},
    };
    for (const auto& c : cases) {
        const auto result = RunProgram(kProgram, Command(c.args));
        EXPECT_EQ(result.exitCode, c.status) << c.args[1] << " " << c.args[2] << result.err;
        const std::string& said = c.status == 0 ? result.out : result.err;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // On success the whole output has to match, so an extra line would fail; for a refusal the
        // reason only has to occur in the error text.
        if (c.status == 0) {
            EXPECT_EQ(result.out, where + c.said);
        }
    }
    // Still the 215 of the one accepted write: the refused ones after it changed nothing.
    EXPECT_EQ(server_.Holding(300), 215);
    EXPECT_EQ(server_.Holding(400), 0x0108);
    // Function 3 only reads, so what remains are the requests that write.
    const std::vector<modbussim::LoggedRequest> writes = [&] {
        std::vector<modbussim::LoggedRequest> found;
        for (const auto& request : server_.Requests())
            if (request.function != 3) found.push_back(request);
        return found;
    }();
    ASSERT_FALSE(writes.empty());
    // The first accepted write was the float at 200: both its words go out in one function-16
    // request, not one by one.
    EXPECT_EQ(writes.front(), (modbussim::LoggedRequest{16, 200, 2}));
}

TEST_F(LiveCommands, AWriteOfTwoRegistersRefusedFunctionSixteenSaysWhatToDo) {
    LiveConfiguration configuration;
    configuration.port = server_.Port();
    // Needed for the bit at 210: its word has to be read before it can be written back with one
    // bit changed. Without this, as in the test above, a write to a bit row is refused.
    configuration.writeReadable = true;
    configuration.write = {"200", "201", "210"};
    configuration.Typed(false, 200, "s32").Typed(false, 210, "bit:15");
    configuration.WriteTo(dir_.path());
    // Stays in force to the end of the test, so the split write and the bit write below both have
    // to manage without function 16.
    Faults refuse16;
    refuse16.refusedFunctions = {16};
    server_.SetFaults(refuse16);
    const auto refused = RunProgram(kProgram, Command({"write", "200", "-2"}));
    EXPECT_EQ(refused.exitCode, 8);
    EXPECT_NE(refused.err.find("Modbus exception 1"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--function-6 writes them with two function-6 requests"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(server_.Holding(201), 0);
    const auto split = RunProgram(kProgram, Command({"write", "200", "-2", "--function-6"}));
    EXPECT_EQ(split.exitCode, 0) << split.err;
    // -2 in 32 bits is 0xFFFFFFFE; s32 puts the high word into the first register.
    EXPECT_EQ(server_.Holding(200), 0xFFFF);
    EXPECT_EQ(server_.Holding(201), 0xFFFE);
    // A bit of a word the device lets be read back goes into the word it holds.
    server_.SetHolding(210, 0x0F0F);
    const auto bit = RunProgram(kProgram, Command({"write", "210", "1"}));
    EXPECT_EQ(bit.exitCode, 0) << bit.err;
    // Bit 15 adds 0x8000 to 0x0F0F, and the other bits stay as they were.
    EXPECT_EQ(server_.Holding(210), 0x8F0F);
}

TEST_F(LiveCommands, ExitStatusesOfMonitorAndWrite) {
    Faults exception;
    // 101 makes monitor fail and 200 makes write fail, each with the status for a Modbus
    // exception.
    exception.exceptionAddresses = {101, 200};
    server_.SetFaults(exception);
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const std::string port = std::to_string(server_.Port());
    // 2 is for a command line refused as it stands: 70000 is above 65535, and the host has only
    // three numbers. Status 5 comes from --port 1, which replaces the folder's port with one where
    // the connection is refused.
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
    // Without this, register 200 would go on answering with an exception.
    server_.SetFaults({});
    const auto written = RunProgram(kProgram, Command({"write", "200", "-2"}));
    EXPECT_EQ(written.exitCode, 0) << written.err;
    // 65536 - 2 = 65534: a row without a type takes a negative number and sends it as its 16-bit
    // pattern.
    EXPECT_EQ(server_.Holding(200), 0xFFFE);
    EXPECT_EQ(written.out, "127.0.0.1:" + port + ": register 200 = 65534 (0xFFFE)\n");
}

// A write that reaches the point of sending is recorded with the register and the words, whether
// the device took them or not; one refused on its command line touches no device and is not.
TEST_F(LiveCommands, WriteIsRecordedInTheAuditLog) {
    const std::filesystem::path log = dir_.path() / "audit.jsonl";
    const std::string where = "127.0.0.1:" + std::to_string(server_.Port());
    const struct {
        std::vector<std::string> args;
        int status;
    } runs[] = {
        {{"write", "200", "-2"}, 0},
        {{"write", "200", "70000"}, 2},
        {{"write", "200", "7", "--port", "1"}, 5},
    };
    // All runs append to the same log, in this order; the one with 70000 must leave no entry, so
    // the write to port 1 becomes the second.
    for (const auto& run : runs) {
        std::vector<std::string> args = Command(run.args);
        args.insert(args.end(), {"--audit-log", log.string()});
        EXPECT_EQ(RunProgram(kProgram, args).exitCode, run.status) << run.args[2];
    }
    const tessel::audit::AuditLogContents contents = tessel::audit::ReadAuditLog(log);
    ASSERT_EQ(contents.entries.size(), 2u);
    const tessel::audit::AuditRecord& written = contents.entries[0].record;
    EXPECT_EQ(written.operation, tessel::audit::Operation::Write);
    EXPECT_EQ(written.port, where);
    EXPECT_EQ(written.result, "written");
    // The words are recorded as sent, so -2 appears as 0xFFFE.
    EXPECT_EQ(written.registerWrite, (tessel::audit::RegisterWrite{"ProfiBUS_OUT", 200, {0xFFFE}}));
    const tessel::audit::AuditRecord& refused = contents.entries[1].record;
    // The port from the command line, not the one in the folder.
    EXPECT_EQ(refused.port, "127.0.0.1:1");
    EXPECT_EQ(refused.result, "no_connection");
    EXPECT_EQ(refused.exitStatus, 5);
    EXPECT_NE(refused.reason.find("127.0.0.1:1"), std::string::npos) << refused.reason;
}

// Halves swapped (Read row 2, Write row 1) and bytes shared (Read rows 1 and 3 on byte 1, both
// halves of Write row 2 on byte 2): each byte shows what the rows put there, "!!" once they
// disagree, "??" for a row the device refuses, "--" for a byte no row fills.
TEST_F(LiveCommands, MonitorPrintsTheProfibusImage) {
    LiveConfiguration configuration;
    configuration.port = server_.Port();
    configuration.writeReadable = true;
    configuration.read = {"100", "101", "102"};
    // Each pair gives the byte for the high half of the register, then the one for the low half.
    // Row 2 with 0xABCD on {3, 2} puts AB on byte 3 and CD on byte 2, so the image reads "CD AB".
    // Row 3 puts 0x34 on byte 1, where row 1 has 0x34 as well, so the two agree.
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

    // The two output forms exclude each other. This is refused before polling starts, so it needs
    // no --count to end.
    EXPECT_EQ(RunProgram(kProgram, Command({"monitor", "--profibus", "--csv"})).exitCode, 2);
}

TEST_F(LiveCommands, TheOutputImageOfAWriteTableThatCannotBeReadIsUnknown) {
    // Register 101 stays at 0, so the rows disagree on both bytes: 01 against 00 and 02 against
    // 00.
    server_.SetHolding(100, 0x0102);
    const auto result = RunProgram(kProgram, Command({"monitor", "--profibus", "--count", "1"}));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const auto lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 2u) << result.out;
    // Read rows 100 and 101 both sit on bytes 0 and 1, so the two registers must agree.
    EXPECT_TRUE(lines[0].starts_with("IN !! !! -- --")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("OUT ?? ?? -- --")) << lines[1];
    // A byte takes three characters, a blank and two more, so 244 bytes after "OUT" make 3 + 732 =
    // 735.
    EXPECT_EQ(lines[1].size(), std::string("OUT").size() + 244 * 3);
    EXPECT_EQ(result.err,
              "OUT: the device does not let the Modbus Write table be read back, so the output "
              "bytes it fills show ??\n");
}

TEST_F(LiveCommands, AReplyOutOfStepFailsWriteAndMonitorWithTheReason) {
    using modbussim::Lie;
    // The lengths expected in the reasons count from the unit id on: a write's echo has 1 + 1 + 2
    // + 2 = 6 bytes, a read of two registers 1 + 1 + 1 + 4 = 7, with a byte count of 4.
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
    // A value that would stand out in the output if monitor accepted a bad reply after all; the
    // check for ",read,100,4660," below relies on it.
    server_.SetHolding(100, 4660);
    for (const auto& c : lies) {
        Faults faults;
        faults.lie = c.lie;
        server_.SetFaults(faults);
        const auto result = RunProgram(kProgram, Command(c.args));
        // Both streams together, so that the reason is found whichever of them the command uses.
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
        // Lies between the time-out of 1 s and the 9.9 s a complete reply needs at least. A
        // time-out that started anew with each byte would run past it; the seconds above 1 leave
        // room for a slow machine.
        EXPECT_LT(took, 8s) << args[0];
    }
}

TEST_F(LiveCommands, CtrlCEndsMonitorWhileTheDeviceDoesNotAnswer) {
    Faults silent;
    // Longer than the time-out of 60 s below, and both are far beyond the 10 s allowed at the end,
    // so only the signal can end the program in time.
    silent.replyDelay = 120s;
    server_.SetFaults(silent);
    auto command = Command({"monitor", "--timeout", "60000"});
    // Child takes the whole command with the program first, unlike RunProgram, which would also
    // wait for the end and give no chance to send a signal.
    command.insert(command.begin(), kProgram);
    updater_test::Child monitor(command);
    // The header shows that the program is up, and the request seen by the server that it is
    // waiting for a reply; only then is the signal sent. The header comes here without --csv.
    ASSERT_EQ(monitor.ReadLine(10s), modbus::kPollCsvHeader);
    while (server_.Requests().empty()) std::this_thread::sleep_for(5ms);
    ::kill(monitor.Pid(), SIGINT);
    // Far less than the minute the request would wait for its answer; nothing was read.
    EXPECT_EQ(monitor.Wait(10s), 1);
}

}  // namespace
}  // namespace tessel::cli
