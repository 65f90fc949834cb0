// Terminal.h on Windows: a stream is a terminal when it is a console.
#include "platform/Terminal.h"

#include <windows.h>

#include <cstdio>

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

bool EnableEscapeSequences(StandardStream stream) {
    DWORD mode = 0;
    if (!::GetConsoleMode(Handle(stream), &mode)) return false;
    if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) return true;
    return ::SetConsoleMode(Handle(stream), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

void UseCallersConsole() {
    const auto leadsNowhere = [](DWORD which) {
        const HANDLE handle = ::GetStdHandle(which);
        return handle == nullptr || handle == INVALID_HANDLE_VALUE ||
               ::GetFileType(handle) == FILE_TYPE_UNKNOWN;
    };
    // Looked at before attaching, which may set the handles the caller left out.
    const bool output = leadsNowhere(STD_OUTPUT_HANDLE), error = leadsNowhere(STD_ERROR_HANDLE);
    if (!output && !error) return;
    if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;  // no console there: nothing shows
    // The C library's streams, and through them std::cout and std::cerr, write to the console.
    if (output) std::freopen("CONOUT$", "w", stdout);
    if (error) std::freopen("CONOUT$", "w", stderr);
}

}  // namespace tessel::platform
