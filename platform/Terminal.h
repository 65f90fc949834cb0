// Whether a standard stream shows on a terminal, how large that terminal is, and its escape
// sequences for redrawing in place.
#pragma once

// One file per system: TerminalPosix.cpp (isatty, the window-size request) and TerminalWin32.cpp
// (the console's mode and screen buffer).
namespace tessel::platform {

enum class StandardStream { Output, Error };

bool IsTerminal(StandardStream stream);

struct TerminalSize {
    int columns = 80;
    int lines = 24;
};

// The size of the terminal that the stream shows on; 80 x 24 when the system cannot tell.
TerminalSize SizeOf(StandardStream stream);

// Lets the terminal act on the escape sequences that move the cursor and clear lines: a Windows
// console has them switched on here; other terminals always have them.
void EnableEscapeSequences(StandardStream stream);

}  // namespace tessel::platform
