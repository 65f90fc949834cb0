// Between Windows' UTF-16 and the UTF-8 text that the program keeps; the system's error texts;
// the device names of COM ports. Used by the Win32 files of the platform layers only.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace tessel::platform::win32 {

// UTF-8 to UTF-16 and back; invalid sequences become U+FFFD.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// The system's text for an error code (from GetLastError), without the closing line break;
// "error N" when the system has no text for it.
std::string SystemMessage(DWORD error);

// The device path of a serial port: "COM7" (any letter case, blanks around it dropped) is
// \\.\COM7, which also reaches ports above COM9; a path that already starts with a backslash
// stays as it is.
std::string ComDevicePath(std::string_view port);

// Closes a handle when it goes out of scope.
class Handle {
  public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
    ~Handle() { Reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return h_; }
    bool Valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    void Reset(HANDLE h = INVALID_HANDLE_VALUE) {
        if (Valid()) ::CloseHandle(h_);
        h_ = h;
    }

  private:
    HANDLE h_;
};

}  // namespace tessel::platform::win32
