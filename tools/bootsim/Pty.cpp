// bootsim's pseudo-terminal and the line-rate timing of what it sends.
#include "tools/bootsim/Pty.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace bootsim {
namespace {

constexpr long kCharactersPerSecond = 11520;
// Emulated sending wakes at most this often; the last character still leaves on time.
constexpr auto kSendGranularity = std::chrono::microseconds(500);
// Texts this short (an acknowledgement, its tail) leave in one write when their last character
// would have arrived. Paced in bursts, a late wake-up of bootsim between two bursts would open a
// gap inside the reply that a UART never makes, and the updater rightly takes a quiet line as the
// end of an acknowledgement.
constexpr std::size_t kWholeWriteCharacters = 16;

[[noreturn]] void Fail(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

Pty::Pty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0) Fail("posix_openpt");
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) Fail("grantpt/unlockpt");
    const char* name = ::ptsname(master_);
    if (!name) Fail("ptsname");
    path_ = name;
    keeper_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (keeper_ < 0) Fail("open terminal side");
    termios tio{};
    if (::tcgetattr(keeper_, &tio) != 0) Fail("tcgetattr");
    ::cfmakeraw(&tio);
    ::cfsetspeed(&tio, B115200);
    if (::tcsetattr(keeper_, TCSANOW, &tio) != 0) Fail("tcsetattr");
}

Pty::~Pty() {
    HangUp();
}

void Pty::HangUp() {
    if (keeper_ >= 0) ::close(keeper_);
    if (master_ >= 0) ::close(master_);
    keeper_ = master_ = -1;
}

std::string Pty::ReadAvailable() {
    char buffer[4096];
    ssize_t got = ::read(master_, buffer, sizeof buffer);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
}

void Pty::WriteAll(std::string_view text) {
    while (!text.empty() && master_ >= 0) {
        ssize_t written = ::write(master_, text.data(), text.size());
        if (written > 0) {
            text.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
            return;  // nobody can read it any more; the reply is lost, as on a cut line
        } else {
            pollfd room{master_, POLLOUT, 0};
            ::poll(&room, 1, 100);
        }
    }
}

Clock::duration LineTiming::TimeOf(std::size_t characters) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(
        static_cast<long long>(characters) * 1'000'000'000LL / kCharactersPerSecond));
}

Clock::time_point LineTiming::Arrival(Clock::time_point read_at) {
    if (!emulate_) return read_at;
    in_free_ = std::max(in_free_, read_at) + TimeOf(1);
    return in_free_;
}

void LineTiming::Send(Pty& pty, std::string_view text, Clock::time_point not_before) {
    if (!emulate_) return pty.WriteAll(text);
    const auto start = std::max(out_free_, not_before);
    const auto finish = start + TimeOf(text.size());
    out_free_ = finish;
    if (text.size() <= kWholeWriteCharacters) {
        std::this_thread::sleep_until(finish);
        return pty.WriteAll(text);
    }
    std::size_t sent = 0;
    while (sent < text.size()) {
        auto elapsed = Clock::now() - start;
        std::size_t due = 0;
        if (elapsed > Clock::duration::zero()) {
            due = std::min(text.size(), static_cast<std::size_t>(elapsed / TimeOf(1)));
        }
        if (due > sent) {
            pty.WriteAll(text.substr(sent, due - sent));
            sent = due;
            continue;
        }
        auto next = std::max(start + TimeOf(sent + 1), Clock::now() + kSendGranularity);
        std::this_thread::sleep_until(std::min(next, finish));
    }
}

}  // namespace bootsim
