// The serial line as the worker sees it, and the clock it waits on (both replaceable in tests).
#pragma once
#include <chrono>
#include <string>
#include <string_view>

// What the worker needs of a serial line and of a clock. SerialPort gives the line over termios
// and SteadyPacer the clock; tests put a scripted device and a simulated clock in their place.
// A line waits on the same clock as the pacer it is used with.
namespace updater {

class Pacer {
  public:
    using Clock = std::chrono::steady_clock;
    virtual ~Pacer() = default;
    virtual Clock::time_point Now() = 0;
    virtual void SleepUntil(Clock::time_point when) = 0;
};

// The machine's monotonic clock.
class SteadyPacer final : public Pacer {
  public:
    Clock::time_point Now() override;
    void SleepUntil(Clock::time_point when) override;
};

class Line {
  public:
    virtual ~Line() = default;
    virtual bool Open(const std::string& device) = 0;
    virtual bool RaiseDtr() = 0;
    virtual void PurgeSend() = 0;
    virtual void PurgeReceive() = 0;
    virtual bool Write(std::string_view bytes) = 0;
    // Characters received and not yet read; -1 when the port is not open or the line is gone.
    virtual int Waiting() = 0;
    virtual std::string Read(int count) = 0;
    // Returns once more than `known` characters are waiting, the line is gone, `until` has come,
    // or StopWaiting was called; it never busies the processor meanwhile (beyond a wait shorter
    // than the system's timer step). `wanted`, when above `known`, is the count the caller needs:
    // a line may then sleep until that many are waiting instead of waking at each arrival.
    virtual void WaitForInput(int known, Pacer::Clock::time_point until, int wanted) = 0;
    // Callable from any thread: the running WaitForInput, and every later one, returns at once
    // (the worker is being stopped).
    virtual void StopWaiting() = 0;
    virtual std::string LastError() const { return {}; }
};

}  // namespace updater
