// Terminal.h on POSIX systems.
#include "platform/Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace tessel::platform {
namespace {

// Answers questions about the terminal by asking the stream's descriptor directly, and keeps no
// state between calls.
int Descriptor(StandardStream stream) {
    return stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
}

}  // namespace

bool IsTerminal(StandardStream stream) {
    return ::isatty(Descriptor(stream)) != 0;
}

TerminalSize SizeOf(StandardStream stream) {
    TerminalSize size;
    winsize window{};
    if (::ioctl(Descriptor(stream), TIOCGWINSZ, &window) == 0) {
        // A terminal may report zero for a size it does not know; each default then stays in place
        // by itself.
        if (window.ws_col > 0) size.columns = window.ws_col;
        if (window.ws_row > 0) size.lines = window.ws_row;
    }
    return size;
}

bool EnableEscapeSequences(StandardStream) {
    return true;
}

void UseCallersConsole() {}

}  // namespace tessel::platform
