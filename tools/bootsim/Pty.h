// bootsim's pseudo-terminal and the line-rate timing of what it sends.
#pragma once
#include <chrono>
#include <string>
#include <string_view>

namespace bootsim {

using Clock = std::chrono::steady_clock;

// The pseudo-terminal that plays the device's serial line. bootsim keeps the terminal side open
// itself too, so the line stays up (raw, no echo) between programs that open and close it.
class Pty {
  public:
    Pty();  // throws std::runtime_error when no pseudo-terminal can be had
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    const std::string& Path() const { return path_; }
    int Fd() const { return master_; }
    // What the program on the terminal side has written and bootsim not yet read.
    std::string ReadAvailable();
    // Writes all of text, waiting for room when the terminal's buffer is full.
    void WriteAll(std::string_view text);
    // Closes both sides, so that the program on the terminal side finds its line gone; Fd() is
    // then -1 and nothing more is read or written.
    void HangUp();

  private:
    int master_ = -1;
    int keeper_ = -1;
    std::string path_;
};

// Time on an emulated 115200 bit/s line (8N1: 10 bits a character, 11520 characters/s), one
// direction each way. When emulation is off, everything takes no time.
class LineTiming {
  public:
    explicit LineTiming(bool emulate) : emulate_(emulate) {}
    static Clock::duration TimeOf(std::size_t characters);
    // When a character read at read_at has fully arrived.
    Clock::time_point Arrival(Clock::time_point read_at);
    // Sends text through pty no faster than the line would carry it, as if it had begun at
    // not_before (or when the line was free again, if later): what would have left by now, had
    // bootsim woken up in time, leaves at once, so its own lateness does not slow the line down.
    // A short text leaves whole when its last character would have arrived.
    void Send(Pty& pty, std::string_view text, Clock::time_point not_before);

  private:
    bool emulate_;
    Clock::time_point in_free_{};
    Clock::time_point out_free_{};
};

}  // namespace bootsim
