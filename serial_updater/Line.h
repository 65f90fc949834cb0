// The serial line as the worker sees it, and the clock it waits on (both replaceable in tests).
#pragma once
#include <chrono>
#include <string>
#include <string_view>

// What the worker needs of a serial line and of a clock. SerialPort gives the line over termios
// and Steady_Pacer the clock; tests put a scripted device and a simulated clock in their place.
namespace updater {

class Line {
  public:
    virtual ~Line() = default;
    virtual bool Open(const std::string& device) = 0;
    virtual bool Raise_Dtr() = 0;
    virtual void Purge_Send() = 0;
    virtual void Purge_Receive() = 0;
    virtual bool Write(std::string_view bytes) = 0;
    virtual int Waiting() = 0;
    virtual std::string Read(int count) = 0;
    virtual std::string Last_Error() const { return {}; }
};

class Pacer {
  public:
    using Clock = std::chrono::steady_clock;
    virtual ~Pacer() = default;
    virtual Clock::time_point Now() = 0;
    virtual void Sleep_Until(Clock::time_point when) = 0;
};

// The machine's monotonic clock.
class Steady_Pacer final : public Pacer {
  public:
    Clock::time_point Now() override;
    void Sleep_Until(Clock::time_point when) override;
};

}  // namespace updater
