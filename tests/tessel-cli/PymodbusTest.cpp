// tessel-cli monitor and write against a Modbus TCP server that no one here wrote: pymodbus
// (Debian's python3-pymodbus), started from pymodbus_server.py. Each type and word order is read
// and written to the exact bit pattern, with scaling and bit fields; a 32-bit value goes in one
// function-16 request, and a device that refuses function 16 is told apart; the PROFIBUS image of
// a map with swapped halves and shared bytes. Skipped, saying so, where pymodbus is not installed.
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "serial_updater/support/Child.h"
#include "support/LiveConfiguration.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace tessel::cli {
namespace {

using namespace std::chrono_literals;
using testing::LiveConfiguration;
using testing::RunProgram;
using testing::TempDir;

const std::string kProgram = TESSEL_BIN_DIR "/tessel-cli";
// Debian's interpreter, the one python3-pymodbus installs for.
const std::string kPython = "/usr/bin/python3";
const std::string kServer = TESSEL_SOURCE_DIR "/tests/tessel-cli/pymodbus_server.py";

// Why the tests cannot run here; empty when they can.
std::string PymodbusMissing() {
    static const std::string missing = [] {
        const auto tried = RunProgram(kPython, {"-c", "import pymodbus.server"}, 60s);
        if (tried.exitCode == 0) return std::string();
        return "pymodbus is not installed for " + kPython +
               " (scripts/setup installs python3-pymodbus): " + tried.err;
    }();
    return missing;
}

// The pymodbus server on 127.0.0.1 and a free port, asked through its standard input.
class PymodbusDevice {
  public:
    explicit PymodbusDevice(bool refuse16)
        : child_(refuse16 ? std::vector<std::string>{kPython, kServer, "--refuse-16"}
                          : std::vector<std::string>{kPython, kServer}) {
        const std::optional<std::string> address = child_.ReadLine(60s);
        if (!address || !address->starts_with("127.0.0.1:"))
            throw std::runtime_error("pymodbus_server.py did not start");
        port_ = static_cast<std::uint16_t>(std::stoi(address->substr(10)));
    }
    std::uint16_t Port() const { return port_; }
    // The server's answer to one command line.
    std::string Ask(const std::string& command) {
        if (!child_.WriteLine(command)) return "(no server)";
        return child_.ReadLine(30s).value_or("(no answer)");
    }

  private:
    updater_test::Child child_;
    std::uint16_t port_ = 0;
};

struct Typed {
    const char* type;
    std::uint16_t reg;
    std::vector<std::uint16_t> words;  // register order
    const char* value;                 // as read, and as written
    double scale = 1;
    double offset = 0;
};

// 0x11223344, -19088744 (0xFEDCBA98) and pi as a float (0x40490FDB): four different bytes each,
// so that every word order puts every byte somewhere else.
const Typed kTypes[] = {
    {"u16", 100, {0xFFFE}, "65534"},
    {"s16", 102, {0xFFFE}, "-2"},
    {"hex", 104, {0x00AB}, "0x00AB"},
    {"bin", 106, {0x1234}, "0001 0010 0011 0100"},
    {"u16", 110, {0x0253}, "19.5", 0.1, -40},
    {"s16", 112, {0xFF9C}, "-25.00", 0.25},
    {"u32-abcd", 120, {0x1122, 0x3344}, "287454020"},
    {"u32-cdab", 122, {0x3344, 0x1122}, "287454020"},
    {"u32-badc", 124, {0x2211, 0x4433}, "287454020"},
    {"u32-dcba", 126, {0x4433, 0x2211}, "287454020"},
    {"s32-abcd", 130, {0xFEDC, 0xBA98}, "-19088744"},
    {"s32-cdab", 132, {0xBA98, 0xFEDC}, "-19088744"},
    {"s32-badc", 134, {0xDCFE, 0x98BA}, "-19088744"},
    {"s32-dcba", 136, {0x98BA, 0xDCFE}, "-19088744"},
    {"f32-abcd", 140, {0x4049, 0x0FDB}, "3.1415927"},
    {"f32-cdab", 142, {0x0FDB, 0x4049}, "3.1415927"},
    {"f32-badc", 144, {0x4940, 0xDB0F}, "3.1415927"},
    {"f32-dcba", 146, {0xDB0F, 0x4940}, "3.1415927"},
    {"f32-abcd", 150, {0x4357, 0x0000}, "21.5", 0.1},  // 215.0 on the wire
    {"s32-cdab", 152, {0x3039, 0x0000}, "123.45", 0.01},
};

std::string WordsText(const std::vector<std::uint16_t>& words) {
    std::string text;
    for (const std::uint16_t word : words) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%04X", word);
        text += (text.empty() ? "" : " ") + std::string(hex);
    }
    return text;
}

class Pymodbus : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string missing = PymodbusMissing(); !missing.empty())
            GTEST_SKIP() << missing;
    }
    // A configuration whose `read` (or write) table has a row for each register of kTypes, the
    // 32-bit ones with a row for their second register too, and values.xml typing them.
    void Configure(std::uint16_t port, bool writeTable) {
        LiveConfiguration configuration;
        configuration.port = port;
        configuration.writeReadable = true;  // generation 0: the Write table is read back
        std::vector<std::string>& rows = writeTable ? configuration.write : configuration.read;
        for (const Typed& typed : kTypes) {
            for (std::size_t i = 0; i < typed.words.size(); ++i)
                rows.push_back(std::to_string(typed.reg + i));
            configuration.Typed(!writeTable, typed.reg, typed.type, typed.scale, typed.offset, "u");
        }
        rows.push_back("160");  // bit fields of one status word
        rows.push_back("161");
        configuration.Typed(!writeTable, 160, "bit:3").Typed(!writeTable, 161, "bit:14");
        configuration.WriteTo(dir_.path());
    }
    std::vector<std::string> Command(std::vector<std::string> args) const {
        args.insert(args.begin() + 1, dir_.path().string());
        return args;
    }

    TempDir dir_;
};

TEST_F(Pymodbus, EachTypeAndWordOrderIsReadFromItsBitPattern) {
    PymodbusDevice device(false);
    Configure(device.Port(), false);
    for (const Typed& typed : kTypes)
        ASSERT_EQ(device.Ask("set " + std::to_string(typed.reg) + " " + WordsText(typed.words)),
                  "ok");
    ASSERT_EQ(device.Ask("set 160 0x0008 0xBFFF"), "ok");
    const auto result = RunProgram(kProgram, Command({"monitor", "--count", "1", "--csv"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::map<std::string, std::string> lines;  // register -> the columns after the time
    std::size_t from = result.out.find('\n') + 1;
    for (std::size_t end; (end = result.out.find('\n', from)) != std::string::npos;
         from = end + 1) {
        const std::string line = result.out.substr(from, end - from);
        const std::size_t table = line.find(",read,");
        ASSERT_NE(table, std::string::npos) << line;
        const std::string rest = line.substr(table + 6);
        lines[rest.substr(0, rest.find(','))] = rest;
    }
    for (const Typed& typed : kTypes) {
        const std::string reg = std::to_string(typed.reg);
        const std::string type = project::ValueTypeText(*project::ParseValueType(typed.type));
        EXPECT_EQ(lines[reg], reg + "," + std::to_string(typed.words[0]) + ",," + type + "," +
                                  typed.value + ",u")
            << typed.type;
        // The second register of a 32-bit value is part of it: no reading of its own.
        if (typed.words.size() == 2) {
            const std::string next = std::to_string(typed.reg + 1);
            EXPECT_EQ(lines[next], next + "," + std::to_string(typed.words[1]) + ",,u16,,");
        }
    }
    EXPECT_EQ(lines["160"], "160,8,,bit:3,1,");
    EXPECT_EQ(lines["161"], "161,49151,,bit:14,0,");
}

TEST_F(Pymodbus, EachTypeAndWordOrderIsWrittenToItsBitPattern) {
    PymodbusDevice device(false);
    Configure(device.Port(), true);
    const std::string where = "127.0.0.1:" + std::to_string(device.Port()) + ": ";
    for (const Typed& typed : kTypes) {
        const std::string reg = std::to_string(typed.reg);
        device.Ask("functions");  // what came before is not this write's
        const auto written = RunProgram(kProgram, Command({"write", reg, typed.value}));
        ASSERT_EQ(written.exitCode, 0) << typed.type << " " << written.err;
        EXPECT_EQ(device.Ask("get " + reg + " " + std::to_string(typed.words.size())),
                  WordsText(typed.words))
            << typed.type;
        // One request: function 6 for a word, function 16 for both words of a 32-bit value.
        EXPECT_EQ(device.Ask("functions"), typed.words.size() == 2 ? "16" : "6") << typed.type;
        EXPECT_EQ(written.out, where + "register " + reg + " = " + typed.value + " u (" +
                                   WordsText(typed.words) + ")\n");
    }
    // A bit goes into the word the device holds, read first with function 3.
    ASSERT_EQ(device.Ask("set 160 0x0F00 0x0F00"), "ok");
    device.Ask("functions");
    EXPECT_EQ(RunProgram(kProgram, Command({"write", "160", "1"})).exitCode, 0);
    EXPECT_EQ(RunProgram(kProgram, Command({"write", "161", "1"})).exitCode, 0);
    EXPECT_EQ(device.Ask("get 160 2"), "0x0F08 0x4F00");
    EXPECT_EQ(device.Ask("functions"), "3 6 3 6");
    EXPECT_EQ(RunProgram(kProgram, Command({"write", "160", "0"})).exitCode, 0);
    EXPECT_EQ(device.Ask("get 160 1"), "0x0F00");
}

TEST_F(Pymodbus, ADeviceThatRefusesFunctionSixteenGetsTwoWritesOnlyWhenAsked) {
    PymodbusDevice device(true);
    Configure(device.Port(), true);
    const auto refused = RunProgram(kProgram, Command({"write", "142", "3.1415927"}));
    EXPECT_EQ(refused.exitCode, 8);
    EXPECT_NE(refused.err.find("Modbus exception 1: Illegal Function"), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("--function-6"), std::string::npos) << refused.err;
    EXPECT_EQ(device.Ask("functions"), "144");  // 16 + 128: the exception reply
    EXPECT_EQ(device.Ask("get 142 2"), "0x0000 0x0000");

    const auto split = RunProgram(kProgram, Command({"write", "142", "3.1415927", "--function-6"}));
    EXPECT_EQ(split.exitCode, 0) << split.err;
    EXPECT_EQ(device.Ask("functions"), "6 6");
    EXPECT_EQ(device.Ask("get 142 2"), "0x0FDB 0x4049");
    // A single register is written as ever.
    EXPECT_EQ(RunProgram(kProgram, Command({"write", "110", "-40"})).exitCode, 0);
    EXPECT_EQ(device.Ask("get 110 1"), "0x0000");
}

// The PROFIBUS image of a map with halves swapped (Read row 2, Write row 1) and bytes shared
// (Read rows 1 and 3 on byte 1, both halves of Write row 2 on byte 2), as pymodbus serves the
// registers: each byte is what its rows put there, "!!" once they disagree, "--" where no row is.
TEST_F(Pymodbus, TheProfibusImageOfSwappedHalvesAndSharedBytes) {
    PymodbusDevice device(false);
    LiveConfiguration configuration;
    configuration.port = device.Port();
    configuration.writeReadable = true;
    configuration.read = {"100", "101", "102"};
    configuration.readBytes = {{"0", "1"}, {"3", "2"}, {"4", "1"}};
    configuration.inputBytes = "6";
    configuration.write = {"200", "201"};
    configuration.writeBytes = {{"1", "0"}, {"2", "2"}};
    configuration.outputBytes = "4";
    configuration.WriteTo(dir_.path());
    ASSERT_EQ(device.Ask("set 100 0x1234 0xABCD 0x5634"), "ok");
    ASSERT_EQ(device.Ask("set 200 0x0102 0x7777"), "ok");
    const auto image = [&] {
        return RunProgram(kProgram, Command({"monitor", "--profibus", "--count", "1"}));
    };
    auto result = image();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "IN 12 34 CD AB 56 --\nOUT 02 01 77 --\n");
    ASSERT_EQ(device.Ask("set 102 0x5699"), "ok");
    ASSERT_EQ(device.Ask("set 201 0x7778"), "ok");
    result = image();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "IN 12 !! CD AB 56 --\nOUT 02 01 !! --\n");
}

}  // namespace
}  // namespace tessel::cli
