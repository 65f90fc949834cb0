// The serial line as the worker sees it, and the clock it waits on (both replaceable in tests).
#pragma once
#include <chrono>
#include <string>
#include <string_view>

// What the worker needs of a serial line and of a clock. SerialPort gives the line over termios
// and Steady_Pacer the clock; tests put a scripted device and a simulated clock in their place.
// A line waits on the same clock as the pacer it is used with.
namespace updater {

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

class Line {
  public:
    virtual ~Line() = default;
    virtual bool Open(const std::string& device) = 0;
    virtual bool Raise_Dtr() = 0;
    virtual void Purge_Send() = 0;
    virtual void Purge_Receive() = 0;
    virtual bool Write(std::string_view bytes) = 0;
    // Characters received and not yet read; -1 when the port is not open or the line is gone.
    virtual int Waiting() = 0;
    virtual std::string Read(int count) = 0;
    // Returns once more than `known` characters are waiting, the line is gone, `until` has come,
    // or Stop_Waiting was called; it never busies the processor meanwhile.
    virtual void Wait_For_Input(int known, Pacer::Clock::time_point until) = 0;
    // Callable from any thread: the running Wait_For_Input, and every later one, returns at once
    // (the worker is being stopped).
    virtual void Stop_Waiting() = 0;
    virtual std::string Last_Error() const { return {}; }
};

}  // namespace updater
