// The serial updater's command line as the updater will split it, and the port name order.
#include <filesystem>
#include <vector>

#include <QStringList>

#include <gtest/gtest.h>

#include "device_update/UpdaterCommandLine.h"
#include "platform/CommandLine.h"
#include "platform/PortList.h"

namespace tessel {
namespace {

// The paths go with the system's own separators.
std::string Native(const char* path) {
    return std::filesystem::path(path).make_preferred().string();
}

TEST(UpdaterCommandLine, PathsWithBlanksReachTheUpdaterWhole) {
    const std::string line = BuildUpdaterCommandLine(
        "/dev/ttyUSB0", {}, "/opt/Tessel Gateway/MASTER", "/home/me/My Plants/Line 2");
    EXPECT_EQ(platform::SplitCommandLine(line),
              (std::vector<std::string>{"/dev/ttyUSB0", "FW", "FR", "PW", "PR",
                                        Native("/opt/Tessel Gateway/MASTER/sim4810.sim"),
                                        Native("/home/me/My Plants/Line 2/bin/")}));
}

TEST(UpdaterCommandLine, UntickedBoxesKeepTheirPlaceAsNo) {
    const std::string line = BuildUpdaterCommandLine("\\\\.\\COM12",
                                                     {.firmware = false,
                                                      .readFirmware = true,
                                                      .configuration = false,
                                                      .readConfiguration = false},
                                                     "/m", "/c");
    EXPECT_EQ(line, "\\\\.\\COM12 NO FR NO NO \"" + Native("/m/sim4810.sim") + "\" \"" +
                        Native("/c/bin/") + "\"");
    EXPECT_EQ(platform::SplitCommandLine(line).size(), 7u);
}

// The updater's rule has no escape for a double quote, and the port goes unquoted: such values
// would shift every later argument, so they are refused instead of passed on.
TEST(UpdaterCommandLine, RefusesValuesThatWouldShiftTheArguments) {
    struct Case {
        const char* port;
        const char* master;
        const char* conf;
    };
    const Case cases[] = {{"/dev/ttyUSB0", "/opt/a\"b/MASTER", "/c"},
                          {"/dev/ttyUSB0", "/m", "/home/\" FW/x"},
                          {"/dev/my port", "/m", "/c"},
                          {"", "/m", "/c"}};
    for (const Case& c : cases)
        EXPECT_THROW(BuildUpdaterCommandLine(c.port, {}, c.master, c.conf), CommandLineError)
            << c.port << " " << c.master << " " << c.conf;
}

TEST(PortList, NamesSortByTheirNumbersValue) {
    struct Case {
        const char* a;
        const char* b;
        bool less;
    };
    const Case cases[] = {
        {"COM2", "COM10", true},       {"COM10", "COM2", false},   {"ttyS9", "ttyS10", true},
        {"ttyACM0", "ttyS0", true},    {"ttyS1", "ttyUSB0", true}, {"COM3", "COM3", false},
        {"ttyUSB1", "ttyUSB1a", true}, {"COM01", "COM1", true},    {"COM1", "COM01", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::PortNameLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST(PortList, OfferedInOrderAdaptersFirstPortsWithNoHardwareLast) {
    using Kind = platform::PortInfo::Kind;
    std::vector<platform::PortInfo> ports = {
        {"ttyS3", "", "", Kind::NoHardware}, {"ttyS10", "", "", Kind::BuiltIn},
        {"ttyS2", "", "", Kind::BuiltIn},    {"rfcomm0", "", "", Kind::Other},
        {"ttyUSB10", "", "", Kind::Adapter}, {"ttyUSB2", "", "", Kind::Adapter}};
    platform::SortPorts(ports);
    QStringList names;
    for (const platform::PortInfo& p : ports) names << p.name;
    EXPECT_EQ(names, QStringList({"ttyUSB2", "ttyUSB10", "rfcomm0", "ttyS2", "ttyS10", "ttyS3"}));
}

}  // namespace
}  // namespace tessel
