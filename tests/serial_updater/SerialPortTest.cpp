#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "serial_updater/SerialPort.h"

using updater::SerialPort;

namespace {

// The far end of a pseudo-terminal: what the device side writes and reads.
class FarEnd {
  public:
    FarEnd() {
        fd_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::grantpt(fd_), 0);
        EXPECT_EQ(::unlockpt(fd_), 0);
        path_ = ::ptsname(fd_);
    }
    ~FarEnd() { Close(); }
    const std::string& Path() const { return path_; }
    void Send(const std::string& text) {
        ASSERT_EQ(::write(fd_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // What the port sent, once at least `count` characters have arrived (or wait_ms passed).
    std::string Receive(std::size_t count, int wait_ms = 1000) {
        std::string got;
        while (got.size() < count) {
            pollfd in{fd_, POLLIN, 0};
            if (::poll(&in, 1, wait_ms) <= 0) break;
            char buffer[512];
            ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_ = -1;
    std::string path_;
};

// Waits until the port sees `count` characters waiting (one second at most).
int WaitingFor(SerialPort& port, int count) {
    int waiting = 0;
    for (int i = 0; i < 1000 && (waiting = port.Waiting()) >= 0 && waiting < count; ++i) {
        ::usleep(1000);
    }
    return waiting;
}

}  // namespace

TEST(SerialPort, OpenFailsForWhatIsNoSerialLine) {
    auto file =
        std::filesystem::temp_directory_path() / ("serial-port-" + std::to_string(getpid()));
    std::ofstream(file) << "x";
    const std::string devices[] = {"/dev/no-such-port", file.string(), "/dev/null", ""};
    for (const auto& device : devices) {
        SerialPort port;
        EXPECT_FALSE(port.Open(device)) << device;
        EXPECT_FALSE(port.IsOpen()) << device;
        EXPECT_FALSE(port.LastError().empty()) << device;
        EXPECT_EQ(port.Waiting(), -1) << device;
        EXPECT_FALSE(port.Write("x")) << device;
        EXPECT_EQ(port.Read(5), "") << device;
    }
    std::filesystem::remove(file);
}

TEST(SerialPort, RawLineCarriesBytesBothWays) {
    FarEnd device;
    SerialPort port;
    ASSERT_TRUE(port.Open(device.Path())) << port.LastError();
    EXPECT_TRUE(port.RaiseDtr()) << "a pseudo-terminal has no DTR, which is no failure";

    // The settings are those of the terminal; a normal user cannot open it a second time while
    // the port holds it, so they are looked at only where the system lets us.
    if (int probe = ::open(device.Path().c_str(), O_RDWR | O_NOCTTY); probe >= 0) {
        termios tio{};
        ASSERT_EQ(::tcgetattr(probe, &tio), 0);
        ::close(probe);
        EXPECT_EQ(::cfgetospeed(&tio), B115200);
        EXPECT_EQ(tio.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), static_cast<tcflag_t>(CS8));
        EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL), 0u);
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
    }

    // Control characters and 0xFF pass untouched: the line is raw.
    const std::string frame = "0003F000030080\r\n\x11\x13\xFF";
    ASSERT_TRUE(port.Write(frame));
    EXPECT_EQ(device.Receive(frame.size()), frame);

    EXPECT_EQ(port.Waiting(), 0);
    EXPECT_EQ(port.Read(10), "");
    device.Send(">01O.K.\r\n");
    ASSERT_EQ(WaitingFor(port, 9), 9);
    EXPECT_EQ(port.Read(4), ">01O");
    EXPECT_EQ(port.Waiting(), 5);
    EXPECT_EQ(port.Read(100), ".K.\r\n");
    const std::string control = "\r\n\x11\x13\xFF";
    device.Send(control);
    ASSERT_EQ(WaitingFor(port, 5), 5);
    EXPECT_EQ(port.Read(5), control);
    EXPECT_EQ(device.Receive(1, 50), "") << "nothing is echoed";

    device.Send("stale");
    ASSERT_EQ(WaitingFor(port, 5), 5);
    port.PurgeReceive();
    EXPECT_EQ(port.Waiting(), 0);
}

// One program at a time, through a lock that goes with its holder: the terminal's exclusive mode
// would stay behind a killed holder and lock the next user out. Closing gives the line back with
// the settings it had.
TEST(SerialPort, LineIsHeldByOneProgramAtATime) {
    FarEnd device;
    const int probe = ::open(device.Path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(probe, 0);
    termios before{};
    ASSERT_EQ(::tcgetattr(probe, &before), 0);
    SerialPort first;
    ASSERT_TRUE(first.Open(device.Path())) << first.LastError();
    SerialPort second;
    EXPECT_FALSE(second.Open(device.Path()));
    EXPECT_NE(second.LastError().find("held by another program"), std::string::npos)
        << second.LastError();
    int exclusive = 1;
    ASSERT_EQ(::ioctl(probe, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    termios held{};
    ASSERT_EQ(::tcgetattr(probe, &held), 0);
    EXPECT_EQ(held.c_lflag & ICANON, 0u) << "raw while held";

    first.Close();
    termios after{};
    ASSERT_EQ(::tcgetattr(probe, &after), 0);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    ::close(probe);
    EXPECT_TRUE(second.Open(device.Path())) << second.LastError();
}

TEST(SerialPort, LineWhoseFarEndClosedReportsNoCount) {
    FarEnd device;
    SerialPort port;
    ASSERT_TRUE(port.Open(device.Path())) << port.LastError();
    EXPECT_EQ(port.Waiting(), 0);
    device.Close();
    EXPECT_EQ(port.Waiting(), -1);
    EXPECT_FALSE(port.Write("0003F000030080\r"));
}
