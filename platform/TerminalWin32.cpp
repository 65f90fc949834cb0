// Terminal.h on Windows: a stream is a terminal when it is a console.
#include "platform/Terminal.h"

#include <windows.h>

namespace tessel::platform {
namespace {

// Fetches the stream's standard handle anew for each query or mode change, so nothing is cached
// between calls.
HANDLE Handle(StandardStream stream) {
    return ::GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

}  // namespace

bool IsTerminal(StandardStream stream) {
    DWORD mode = 0;
    // The call fails for a file or pipe, which tells a redirected stream from a console.
    return ::GetConsoleMode(Handle(stream), &mode) != 0;
}

TerminalSize SizeOf(StandardStream stream) {
    TerminalSize size;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (::GetConsoleScreenBufferInfo(Handle(stream), &info)) {
        // Window edges are inclusive: 0 to 119 is 120 columns.
        size.columns = info.srWindow.Right - info.srWindow.Left + 1;
        size.lines = info.srWindow.Bottom - info.srWindow.Top + 1;
    }
    return size;
}

void EnableEscapeSequences(StandardStream stream) {
    DWORD mode = 0;
    // Adds one flag and keeps the other mode bits.
    if (::GetConsoleMode(Handle(stream), &mode))
        ::SetConsoleMode(Handle(stream), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

}  // namespace tessel::platform
