// The updater's serial port: raw 115200 8N1, exclusive, reads that never block.
#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "serial_updater/Line.h"

// The updater's serial port: 115200 bit/s, 8 data bits, no parity, 1 stop bit, raw, no flow
// control of any kind, held by this program alone. The system's side lives in one file per
// system (SerialPortPosix.cpp: termios, pseudo-terminals accepted, so the updater also runs
// against the boot-loader simulator and socat/ser2net set-ups; SerialPortWin32.cpp: the COM
// API). The system's buffers hold far more than one frame (273 characters) or one reply (258),
// so none are sized here. Received characters are taken from the system as soon as they are
// looked at and kept here until they are read, so that a wait for more characters sleeps until
// new ones arrive.
namespace updater {

inline constexpr std::chrono::milliseconds kWriteTimeLimit{1000};
// Received characters kept beyond this are left to the system: no reply is that long, and a line
// that floods is read from here in bounded steps.
inline constexpr std::size_t kReceivedLimit = 4096;

class SerialPort final : public Line {
  public:
    SerialPort();
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens the device for this program alone and sets the line up; false when it is missing,
    // held by another program, not a serial line, or refuses the settings (LastError says).
    bool Open(const std::string& device) override;
    // Gives the device back to other programs.
    void Close();
    bool IsOpen() const;
    // Raises DTR and holds RTS off; a line without modem-control lines (a pseudo-terminal) has
    // none to raise, which is not a failure. False on any other error or when not open.
    bool RaiseDtr() override;
    // Discards what was queued for sending and has not left yet.
    void PurgeSend() override;
    // Discards what has arrived and was not read.
    void PurgeReceive() override;
    // Hands all bytes to the driver within kWriteTimeLimit; false on time-out, error or not open.
    bool Write(std::string_view bytes) override;
    // Number of characters waiting to be read; -1 when the port is not open or the line is gone.
    int Waiting() override;
    // Up to count characters that have already arrived, without waiting; empty when none.
    std::string Read(int count) override;
    // Sleeps until more than `known` characters are waiting (`wanted` of them, where the system
    // wakes at each arrival only at a cost), the line hangs up, `until` comes or StopWaiting is
    // called.
    void WaitForInput(int known, Pacer::Clock::time_point until, int wanted) override;
    void StopWaiting() override;
    // The system's reason for the last failed Open, RaiseDtr or Write.
    std::string LastError() const override { return last_error_; }

  private:
    // The system's handles of the line and of the stop event (one definition per system).
    struct System;

    bool Fail(const std::string& what);
    // Opens the device for this program alone and checks that it is a serial line; false with
    // LastError naming the device and the reason.
    bool OpenLine(const std::string& device);
    // 115200 8N1, raw, no flow control; false with the system's reason.
    bool SetUpLine();
    // Moves what the system holds into received_ (up to kReceivedLimit).
    void TakeArrived();
    // True when the line's other end is gone (a closed pseudo-terminal, an unplugged adapter).
    bool HungUp();

    std::unique_ptr<System> system_;
    std::string received_;
    std::string last_error_;
};

}  // namespace updater
