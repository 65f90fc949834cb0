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
// console has them switched on here; other terminals always have them. False when the stream's
// console has none (a Windows console before Windows 10, or not a console): what is drawn there
// must then do without them.
bool EnableEscapeSequences(StandardStream stream);

// A window program started from a console writes its help and its log there: when the caller
// handed it no standard output and error (a window program started from cmd gets none), they are
// joined to the console of the process that started it, if that one has a console. Standard
// streams that lead somewhere (a file, a pipe, a terminal) stay as they are; a program started
// from Explorer gets no console window. Nothing to do on POSIX systems.
void UseCallersConsole();

}  // namespace tessel::platform
