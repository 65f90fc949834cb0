// The updater's serial port on the Win32 COM API: raw 115200 8N1, exclusive (a COM port opens
// for one program at a time), overlapped reads that end as soon as characters arrive.
#include <windows.h>

#include <algorithm>
#include <atomic>

#include "platform/Win32Text.h"
#include "serial_updater/SerialPort.h"

namespace updater {
namespace {

namespace win32 = tessel::platform::win32;

constexpr DWORD kDriverQueueSize = 4096;  // bytes each way
// Waits shorter than this watch the driver's count rather than sleep (WaitForInput).
constexpr auto kShortestWait = std::chrono::milliseconds(2);

std::string SystemReason(DWORD error = ::GetLastError()) {
    return win32::SystemMessage(error);
}

DWORD Milliseconds(Pacer::Clock::duration span) {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(span).count();
    return ms <= 0 ? 0 : static_cast<DWORD>(std::min<long long>(ms, 0x7FFFFFFF));
}

// An event for one overlapped operation at a time.
class Overlapped {
  public:
    Overlapped() { io_.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr); }
    ~Overlapped() {
        if (io_.hEvent) ::CloseHandle(io_.hEvent);
    }
    Overlapped(const Overlapped&) = delete;
    Overlapped& operator=(const Overlapped&) = delete;
    // ReadFile and WriteFile reset the event themselves when they begin.
    OVERLAPPED* Start() {
        io_.Internal = io_.InternalHigh = 0;
        io_.Offset = io_.OffsetHigh = 0;
        return &io_;
    }
    HANDLE Event() const { return io_.hEvent; }
    OVERLAPPED* Get() { return &io_; }

  private:
    OVERLAPPED io_{};
};

}  // namespace

struct SerialPort::System {
    win32::Handle port;
    // Set by StopWaiting: the flag is what the waits look at between their sleeps (under Wine
    // every look at an event is a call to the wineserver, which other programs keep busy), the
    // event ends a sleep.
    std::atomic<bool> stopping{false};
    win32::Handle stop{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    Overlapped read;
    Overlapped write;
    bool gone = false;  // a read or the driver found the line gone (an unplugged adapter)

    // Ends a started overlapped operation: waits for it up to `wait_ms` (and for `stop`, when
    // given), cancels it when it has not ended by then, and returns the bytes it moved; -1 when
    // it failed. A cancelled read may already have taken characters from the driver: they are
    // counted, or they would be lost.
    long Finish(Overlapped& io, DWORD wait_ms, bool stoppable) {
        HANDLE events[] = {io.Event(), stop.Get()};
        ::WaitForMultipleObjects(stoppable ? 2 : 1, events, FALSE, wait_ms);
        DWORD moved = 0;
        if (::GetOverlappedResult(port.Get(), io.Get(), &moved, FALSE)) return moved;
        if (::GetLastError() != ERROR_IO_INCOMPLETE) return -1;
        ::CancelIoEx(port.Get(), io.Get());
        if (::GetOverlappedResult(port.Get(), io.Get(), &moved, TRUE)) return moved;
        return ::GetLastError() == ERROR_OPERATION_ABORTED ? static_cast<long>(moved) : -1;
    }
};

SerialPort::SerialPort() : system_(std::make_unique<System>()) {}

SerialPort::~SerialPort() {
    Close();
}

bool SerialPort::IsOpen() const {
    return system_->port.Valid();
}

bool SerialPort::OpenLine(const std::string& device) {
    const std::wstring path = win32::Wide(win32::ComDevicePath(device));
    // No sharing: Windows refuses the port to every other program while it is open here.
    HANDLE port = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)
            return Fail(device + ": in use by another program");
        return Fail(device + ": " + SystemReason(error));
    }
    system_->port.Reset(port);
    system_->gone = false;
    DCB settings{};
    settings.DCBlength = sizeof settings;
    if (::GetFileType(port) != FILE_TYPE_CHAR || !::GetCommState(port, &settings)) {
        Close();
        return Fail(device + ": not a serial port");
    }
    return true;
}

bool SerialPort::SetUpLine() {
    const HANDLE port = system_->port.Get();
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(port, &dcb)) return Fail(SystemReason());
    dcb.BaudRate = CBR_115200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fAbortOnError = FALSE;
    if (!::SetCommState(port, &dcb)) return Fail(SystemReason());
    ::SetupComm(port, kDriverQueueSize, kDriverQueueSize);
    // No read time-outs: a read ends when its whole count has come. The waits bound every read
    // and cancel it when their time is up, keeping what it took; a read of what the driver holds
    // ends at once. Windows and Wine read alike so, where Wine's time-outs differ from Windows'
    // (a read that should end with its first character waits there for its whole count).
    COMMTIMEOUTS timeouts{};
    timeouts.WriteTotalTimeoutConstant = static_cast<DWORD>(kWriteTimeLimit.count());
    if (!::SetCommTimeouts(port, &timeouts)) return Fail(SystemReason());
    return true;
}

void SerialPort::Close() {
    if (!system_->port.Valid()) return;
    ::CancelIoEx(system_->port.Get(), nullptr);
    system_->port.Reset();
    received_.clear();
}

bool SerialPort::RaiseDtr() {
    if (!IsOpen()) return Fail("port not open");
    // A line without modem-control lines (a pseudo-terminal behind Wine, some virtual ports)
    // refuses; there is nothing to raise, and the line works without it.
    if (!::EscapeCommFunction(system_->port.Get(), SETDTR)) return true;
    ::EscapeCommFunction(system_->port.Get(), CLRRTS);
    return true;
}

void SerialPort::PurgeSend() {
    if (IsOpen()) ::PurgeComm(system_->port.Get(), PURGE_TXABORT | PURGE_TXCLEAR);
}

void SerialPort::PurgeReceive() {
    if (IsOpen()) ::PurgeComm(system_->port.Get(), PURGE_RXABORT | PURGE_RXCLEAR);
    received_.clear();
}

bool SerialPort::Write(std::string_view bytes) {
    if (!IsOpen()) return Fail("port not open");
    const auto deadline = Pacer::Clock::now() + kWriteTimeLimit;
    while (!bytes.empty()) {
        const DWORD count = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 65536));
        if (!::WriteFile(system_->port.Get(), bytes.data(), count, nullptr,
                         system_->write.Start()) &&
            ::GetLastError() != ERROR_IO_PENDING)
            return Fail("write: " + SystemReason());
        const long written =
            system_->Finish(system_->write, Milliseconds(deadline - Pacer::Clock::now()), false);
        if (written < 0) return Fail("write: " + SystemReason());
        bytes.remove_prefix(static_cast<std::size_t>(written));
        if (!bytes.empty() && Pacer::Clock::now() >= deadline) return Fail("write: timed out");
    }
    return true;
}

// Reads what the driver holds, without waiting: the count comes from ClearCommError, so that a
// read never has to wait for a first character.
void SerialPort::TakeArrived() {
    char buffer[1024];
    while (IsOpen() && received_.size() < kReceivedLimit) {
        COMSTAT status{};
        DWORD errors = 0;
        if (!::ClearCommError(system_->port.Get(), &errors, &status)) {
            system_->gone = true;
            return;
        }
        const std::size_t room = std::min(sizeof buffer, kReceivedLimit - received_.size());
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(status.cbInQue, room));
        if (want == 0) return;
        if (!::ReadFile(system_->port.Get(), buffer, want, nullptr, system_->read.Start()) &&
            ::GetLastError() != ERROR_IO_PENDING) {
            system_->gone = true;
            return;
        }
        const long got = system_->Finish(system_->read, INFINITE, false);
        if (got <= 0) {
            if (got < 0) system_->gone = true;
            return;
        }
        received_.append(buffer, static_cast<std::size_t>(got));
    }
}

bool SerialPort::HungUp() {
    if (system_->gone) return true;
    COMSTAT status{};
    DWORD errors = 0;
    return !::ClearCommError(system_->port.Get(), &errors, &status);
}

void SerialPort::WaitForInput(int known, Pacer::Clock::time_point until, int wanted) {
    char buffer[1024];
    for (;;) {
        if (!IsOpen() || system_->gone) return;
        TakeArrived();
        if (static_cast<int>(received_.size()) > known) return;
        if (system_->stopping.load()) return;
        const auto left = until - Pacer::Clock::now();
        if (left <= Pacer::Clock::duration::zero()) return;
        if (received_.size() >= kReceivedLimit) return;
        if (left < kShortestWait) {
            // The system's waits count whole milliseconds (Windows' timer, unless raised, whole
            // ticks of 15.6 ms): the quiet gap after an acknowledgement, half a millisecond,
            // would last that long. The driver's count is looked at until then instead.
            ::SwitchToThread();
            continue;
        }
        // Nothing waiting: a read of the characters still missing, or of one when any will do,
        // which ends the moment they have come (or with the stop event or `until`). A long reply
        // wakes this thread once, not at each piece the line hands over (under Wine each wake-up
        // costs several calls to the wineserver).
        const std::size_t have = received_.size();
        const std::size_t missing = wanted > static_cast<int>(have) ? wanted - have : 1;
        const std::size_t count = std::min({missing, sizeof buffer, kReceivedLimit - have});
        if (!::ReadFile(system_->port.Get(), buffer, static_cast<DWORD>(count), nullptr,
                        system_->read.Start()) &&
            ::GetLastError() != ERROR_IO_PENDING) {
            system_->gone = true;
            return;
        }
        const long got = system_->Finish(system_->read, Milliseconds(left), true);
        if (got < 0) {
            system_->gone = true;
            return;
        }
        received_.append(buffer, static_cast<std::size_t>(got));
    }
}

void SerialPort::StopWaiting() {
    system_->stopping.store(true);
    ::SetEvent(system_->stop.Get());
}

}  // namespace updater
