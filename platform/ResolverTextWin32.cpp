// The resolver's error text that libmodbus asks for (gai_strerror). MinGW-w64's headers declare
// gai_strerrorA, but Windows' ws2_32 has no such export (Microsoft's headers make it an inline
// function), so a C library built with MinGW needs it defined once in the program.
#include <winsock2.h>
#include <ws2tcpip.h>

extern "C" char* gai_strerrorA(int code) {
    thread_local char text[GAI_STRERROR_BUFFER_SIZE + 1];
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
        nullptr, static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text,
        GAI_STRERROR_BUFFER_SIZE, nullptr);
    if (length == 0) ::wsprintfA(text, "resolver error %d", code);
    return text;
}
