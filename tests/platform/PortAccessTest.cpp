// Serial ports on Linux: the stable names, typed port names, and whether this user may open one.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/PortAccess.h"
#include "platform/PortList.h"
#include "support/TempDir.h"

namespace tessel::platform {
namespace {

namespace fs = std::filesystem;
using tessel::testing::TempDir;

// The terminal side of a fresh pseudo-terminal, as socat or bootsim give one; closed at the end.
class PseudoTerminal {
  public:
    PseudoTerminal() : master_(::posix_openpt(O_RDWR | O_NOCTTY)) {
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
            path_ = ::ptsname(master_);
    }
    ~PseudoTerminal() {
        if (master_ >= 0) ::close(master_);
    }
    const std::string& path() const { return path_; }

  private:
    int master_;
    std::string path_;
};

TEST(PortAccess, TellsWhatStandsBetweenTheUserAndThePort) {
    TempDir root;
    const auto file = root.Write("plain-file", "not a device");
    PseudoTerminal pty;
    ASSERT_FALSE(pty.path().empty());
    struct Case {
        std::string device;
        PortAccess::Outcome outcome;
    };
    const Case cases[] = {
        {pty.path(), PortAccess::Open},
        {"/dev/null", PortAccess::Open},  // any character device that everyone may use
        {(root / "ttyUSB9").string(), PortAccess::Missing},
        {(file / "ttyUSB0").string(), PortAccess::Missing},  // through a file
        {file.string(), PortAccess::NotADevice},
        {root.path().string(), PortAccess::NotADevice},
    };
    for (const Case& c : cases) {
        const PortAccess access = CheckPortAccess(c.device);
        EXPECT_EQ(access.outcome, c.outcome) << c.device << ": " << access.reason;
        EXPECT_TRUE(access.group.empty()) << c.device;
    }
    // A link to the terminal, as the stable names are, counts as the terminal.
    fs::create_symlink(pty.path(), root / "usb-Adapter-if00-port0");
    EXPECT_EQ(CheckPortAccess((root / "usb-Adapter-if00-port0").string()).outcome,
              PortAccess::Open);
}

TEST(PortList, StableNamesAreTheLinksOfTheFolderByTheirFullPath) {
    TempDir root;
    const fs::path byId = root / "by-id";
    fs::create_directories(byId / "a folder");
    testing::WriteFile(byId / "a file", "");
    fs::create_symlink("../../ttyUSB0", byId / "usb-FTDI_FT232R_A50285BI-if00-port0");
    fs::create_symlink("../../ttyACM0", byId / "usb-Arduino_Uno_7563-if00");

    std::vector<PortInfo> ports = StablePortNames(byId);
    SortPortsByName(ports);
    ASSERT_EQ(ports.size(), 2u);
    const QString first = QString::fromStdString((byId / "usb-Arduino_Uno_7563-if00").string());
    EXPECT_EQ(ports[0].name, first);
    EXPECT_EQ(ports[0].systemLocation, first);
    EXPECT_TRUE(ports[1].name.endsWith("usb-FTDI_FT232R_A50285BI-if00-port0"));
    EXPECT_TRUE(StablePortNames(root / "no adapter plugged in").empty());
}

TEST(PortList, TypedNamesStandForDevicesUnderDev) {
    const std::pair<const char*, const char*> cases[] = {
        {"ttyUSB0", "/dev/ttyUSB0"},
        {"pts/7", "/dev/pts/7"},
        {"/dev/pts/7", "/dev/pts/7"},
        {"/tmp/ttyV0", "/tmp/ttyV0"},  // a socat link
        {"  ttyS1 ", "/dev/ttyS1"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& [typed, location] : cases)
        EXPECT_EQ(TypedPortLocation(typed), location) << typed;
}

}  // namespace
}  // namespace tessel::platform
