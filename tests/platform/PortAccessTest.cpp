// Serial ports on Linux: the kernel's list, typed port names, and whether this user may open one.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <tuple>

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

// A kernel's list in miniature: an adapter on USB with its stable name, one without, a built-in
// port with its UART, one with none behind it, a virtual console, and a stable name whose device
// the list does not show.
TEST(PortList, KernelListNamesEachPortWithoutOpeningIt) {
    TempDir root;
    const fs::path tty = root / "sys" / "class" / "tty";
    const fs::path devices = root / "sys" / "devices";
    const fs::path dev = root / "dev";
    const fs::path byId = dev / "serial" / "by-id";
    const auto put = [](const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        testing::WriteFile(file, text + "\n");
    };
    const auto entry = [&](const std::string& name, const fs::path& device) {
        fs::create_directories(tty / name);
        fs::create_directories(device);
        fs::create_symlink(device, tty / name / "device");
        put(dev / name, "");
    };
    const fs::path ftdi = devices / "pci0000:00" / "usb1" / "1-2";
    put(ftdi / "idVendor", "0403");
    put(ftdi / "manufacturer", "FTDI");
    put(ftdi / "product", "FT232R USB UART");
    entry("ttyUSB0", ftdi / "1-2:1.0" / "ttyUSB0");
    const fs::path arduino = devices / "pci0000:00" / "usb1" / "1-3";
    put(arduino / "idVendor", "2341");
    put(arduino / "product", "Uno");
    entry("ttyACM0", arduino / "1-3:1.0");
    entry("ttyS0", devices / "pnp0" / "00:04");
    put(tty / "ttyS0" / "type", "4");
    entry("ttyS1", devices / "platform" / "serial8250" / "1");
    put(tty / "ttyS1" / "type", "0");
    fs::create_directories(tty / "tty1");  // a virtual console: no device
    fs::create_directories(byId);
    fs::create_symlink("../../ttyUSB0", byId / "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    fs::create_symlink("../../ttyUSB7", byId / "usb-Other_Adapter-if00");

    std::vector<PortInfo> ports = PortsFromSysfs(tty, dev, byId);
    SortPorts(ports);
    using Kind = PortInfo::Kind;
    const auto at = [](const fs::path& p) { return QString::fromStdString(p.string()); };
    const std::vector<std::tuple<QString, QString, QString, Kind>> expected = {
        {"ttyACM0", at(dev / "ttyACM0"), "Uno", Kind::Adapter},
        {"ttyUSB0", at(byId / "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"),
         "FTDI FT232R USB UART", Kind::Adapter},
        {"usb-Other_Adapter-if00", at(byId / "usb-Other_Adapter-if00"), "", Kind::Adapter},
        {"ttyS0", at(dev / "ttyS0"), "", Kind::BuiltIn},
        {"ttyS1", at(dev / "ttyS1"), "", Kind::NoHardware},
    };
    std::vector<std::tuple<QString, QString, QString, Kind>> listed;
    for (const PortInfo& p : ports)
        listed.emplace_back(p.name, p.systemLocation, p.description, p.kind);
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(PortsFromSysfs(root / "no such list", dev, root / "no adapter").empty());
}

// One rule for the window and tessel-cli: a bare name is the device under /dev, or, where there
// is none, the adapter's stable name.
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

    TempDir root;
    const fs::path byId = root / "serial" / "by-id";
    fs::create_directories(byId);
    testing::WriteFile(root / "ttyUSB0", "");
    fs::create_symlink("../../ttyUSB0", byId / "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    fs::create_symlink("../../ttyUSB0", byId / "ttyUSB0");  // a device of that name comes first
    const std::pair<std::string, fs::path> stable[] = {
        {"usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
         byId / "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"},
        {"ttyUSB0", root / "ttyUSB0"},
        {"usb-Unplugged-if00", root / "usb-Unplugged-if00"},
    };
    for (const auto& [typed, device] : stable)
        EXPECT_EQ(TypedPortDevice(typed, root.path(), byId), device.string()) << typed;
}

}  // namespace
}  // namespace tessel::platform
