// The updater's serial port: what every system shares (the received characters, the clock).
#include "serial_updater/SerialPort.h"

#include <algorithm>
#include <thread>

namespace updater {

Pacer::Clock::time_point SteadyPacer::Now() {
    return Clock::now();
}

void SteadyPacer::SleepUntil(Clock::time_point when) {
    // sleep_until on a steady clock sleeps once, and a system timer coarser than the clock (as
    // Windows' is) can end that sleep a little early.
    for (auto now = Clock::now(); now < when; now = Clock::now())
        std::this_thread::sleep_for(when - now);
}

bool SerialPort::Fail(const std::string& what) {
    last_error_ = what;
    return false;
}

bool SerialPort::Open(const std::string& device) {
    Close();
    if (!OpenLine(device)) return false;
    if (!SetUpLine()) {
        std::string reason = device + ": " + last_error_;
        Close();
        return Fail(reason);
    }
    return true;
}

int SerialPort::Waiting() {
    if (!IsOpen()) return -1;
    TakeArrived();
    if (!received_.empty()) return static_cast<int>(received_.size());
    return HungUp() ? -1 : 0;
}

std::string SerialPort::Read(int count) {
    if (!IsOpen() || count <= 0) return {};
    TakeArrived();
    auto taken = std::min(received_.size(), static_cast<std::size_t>(count));
    std::string data = received_.substr(0, taken);
    received_.erase(0, taken);
    return data;
}

}  // namespace updater
