// The updater's serial port on termios: raw 115200 8N1, exclusive, non-blocking reads.
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>

#include "serial_updater/SerialPort.h"

namespace updater {
namespace {

std::string SystemReason() {
    return std::strerror(errno);
}

// Modem-control requests on a line that has no such lines (a pseudo-terminal) answer with one of
// these; there is nothing to raise, and the line works without it.
bool NoModemLines(int error) {
    return error == ENOTTY || error == EINVAL;
}

timespec TimeSpec(Pacer::Clock::duration span) {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(span).count();
    if (ns < 0) ns = 0;
    return {static_cast<std::time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

// What is no serial line although it is a terminal: the terminal this program runs in (its
// controlling terminal, also when named /dev/tty), where frames would land on the user's screen,
// and the multiplexer /dev/ptmx, which makes a new pseudo-terminal with nothing on its other
// side. Empty for anything else.
std::string NoSerialLine(int fd) {
    if (::tcgetsid(fd) == ::getsid(0))
        return "the terminal this program runs in, not a serial line";
    int number = 0;
    if (::ioctl(fd, TIOCGPTN, &number) == 0) {
        return "the pseudo-terminal multiplexer, not a serial line";
    }
    return {};
}

}  // namespace

struct SerialPort::System {
    int fd = -1;
    int stop_fd = -1;              // an event that stays set once StopWaiting was called
    std::optional<termios> saved;  // the line's settings before Open, given back on Close
};

SerialPort::SerialPort() : system_(std::make_unique<System>()) {
    system_->stop_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

SerialPort::~SerialPort() {
    Close();
    if (system_->stop_fd >= 0) ::close(system_->stop_fd);
}

bool SerialPort::IsOpen() const {
    return system_->fd >= 0;
}

bool SerialPort::OpenLine(const std::string& device) {
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Fail(device + ": " + SystemReason());
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) {
        ::close(fd);
        return Fail(device + ": not a character device");
    }
    if (const std::string refusal = NoSerialLine(fd); !refusal.empty()) {
        ::close(fd);
        return Fail(device + ": " + refusal);
    }
    // The port is held through a lock on it, not through the terminal's exclusive mode: the
    // system lets go of a lock with the program that held it, also one that was killed, while
    // the exclusive mode stays with the terminal as long as anything else keeps it open (the far
    // side of a pseudo-terminal, a monitor) and then refuses every later open but root's, the
    // next run's included, which could not even open the line to clear it. Programs that lock
    // serial lines (this one run twice, picocom) stay out.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return Fail(device + ": held by another program");
    }
    system_->fd = fd;
    termios saved{};
    if (::tcgetattr(fd, &saved) == 0) system_->saved = saved;
    return true;
}

bool SerialPort::SetUpLine() {
    termios tio{};
    if (::tcgetattr(system_->fd, &tio) != 0) return Fail(SystemReason());
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, B115200) != 0 || ::cfsetospeed(&tio, B115200) != 0) {
        return Fail(SystemReason());
    }
    if (::tcsetattr(system_->fd, TCSANOW, &tio) != 0) return Fail(SystemReason());
    return true;
}

void SerialPort::Close() {
    if (system_->fd < 0) return;
    // The settings belong to the terminal and outlive this descriptor: the line is given back as
    // it was found. Closing lets go of the lock.
    if (system_->saved) ::tcsetattr(system_->fd, TCSANOW, &*system_->saved);
    system_->saved.reset();
    ::close(system_->fd);
    system_->fd = -1;
    received_.clear();
}

bool SerialPort::RaiseDtr() {
    if (system_->fd < 0) return Fail("port not open");
    int dtr = TIOCM_DTR;
    if (::ioctl(system_->fd, TIOCMBIS, &dtr) != 0) {
        if (NoModemLines(errno)) return true;
        return Fail("DTR: " + SystemReason());
    }
    int rts = TIOCM_RTS;
    if (::ioctl(system_->fd, TIOCMBIC, &rts) != 0 && !NoModemLines(errno)) {
        return Fail("RTS: " + SystemReason());
    }
    return true;
}

void SerialPort::PurgeSend() {
    if (system_->fd >= 0) ::tcflush(system_->fd, TCOFLUSH);
}

void SerialPort::PurgeReceive() {
    if (system_->fd >= 0) ::tcflush(system_->fd, TCIFLUSH);
    received_.clear();
}

bool SerialPort::Write(std::string_view bytes) {
    const int fd = system_->fd;
    if (fd < 0) return Fail("port not open");
    const auto deadline = std::chrono::steady_clock::now() + kWriteTimeLimit;
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno != EAGAIN) return Fail("write: " + SystemReason());
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return Fail("write: timed out");
        pollfd wait_out{fd, POLLOUT, 0};
        ::poll(&wait_out, 1, static_cast<int>(left.count()));
    }
    return true;
}

void SerialPort::TakeArrived() {
    char buffer[1024];
    while (system_->fd >= 0 && received_.size() < kReceivedLimit) {
        auto room = std::min(sizeof buffer, kReceivedLimit - received_.size());
        ssize_t got = ::read(system_->fd, buffer, room);
        if (got > 0) {
            received_.append(buffer, static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            return;  // nothing more now (EAGAIN), or the line is gone, which HungUp tells
        }
    }
}

// A line whose other end has gone shows a hang-up: it is reported as no line rather than as a
// silent one.
bool SerialPort::HungUp() {
    pollfd probe{system_->fd, POLLIN, 0};
    return ::poll(&probe, 1, 0) > 0 && (probe.revents & (POLLHUP | POLLERR | POLLNVAL));
}

// A wake-up at each arrival costs little here: `wanted` is not needed.
void SerialPort::WaitForInput(int known, Pacer::Clock::time_point until, int /*wanted*/) {
    for (;;) {
        if (system_->fd < 0) return;
        TakeArrived();
        if (static_cast<int>(received_.size()) > known) return;
        auto left = until - Pacer::Clock::now();
        if (left <= Pacer::Clock::duration::zero()) return;
        pollfd watched[] = {{system_->fd, POLLIN, 0}, {system_->stop_fd, POLLIN, 0}};
        timespec limit = TimeSpec(left);
        int ready = ::ppoll(watched, 2, &limit, nullptr);
        if (ready < 0 && errno != EINTR) return;
        if (watched[1].revents) return;
        if (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return;
    }
}

void SerialPort::StopWaiting() {
    const std::uint64_t one = 1;
    // The event only ever grows, so a write that did not happen (it cannot overflow here) would
    // only leave a stop unsignalled, which the worker's own flag still catches between waits.
    if (system_->stop_fd >= 0 && ::write(system_->stop_fd, &one, sizeof one) < 0) return;
}

}  // namespace updater
