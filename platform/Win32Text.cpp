// Between Windows' UTF-16 and the UTF-8 text that the program keeps; the system's error texts.
#include "platform/Win32Text.h"

#include <cctype>

namespace tessel::platform::win32 {

// The first call only measures and the second fills a string of exactly that size. The length is
// passed explicitly, so no terminating null is counted or written.
std::wstring Wide(std::string_view utf8) {
    // MultiByteToWideChar fails on a length of 0, so empty text has to return before the call.
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int count = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), count);
    return wide;
}

std::string Utf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    // For CP_UTF8 both default-character arguments must be null, or the call fails.
    const int count =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(count), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), count, nullptr, nullptr);
    return utf8;
}

std::string SystemMessage(DWORD error) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system stores a pointer to its own buffer in text, hence the cast;
    // LocalFree has to release it once the message is copied.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || !text) return "error " + std::to_string(error);
    std::wstring message(text, length);
    ::LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    return Utf8(message);
}

std::string ComDevicePath(std::string_view port) {
    // isspace is undefined for negative values, which a plain char above 0x7F can be, hence the
    // cast.
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!port.empty() && blank(port.front())) port.remove_prefix(1);
    while (!port.empty() && blank(port.back())) port.remove_suffix(1);
    // An empty port stays empty instead of becoming a bare prefix.
    if (port.empty() || port.front() == '\\' || port.front() == '/') return std::string(port);
    return "\\\\.\\" + std::string(port);
}

}  // namespace tessel::platform::win32
