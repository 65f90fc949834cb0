// The running program as the system sees it: its own file, its arguments, its console's code page.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

// One file per system: ThisProgramPosix.cpp and ThisProgramWin32.cpp.
namespace tessel::platform {

// The running program's own file (links resolved); argv0 made absolute where the system cannot
// tell.
std::filesystem::path ThisProgramFile(const char* argv0);

// The arguments after the program's name as UTF-8 text. On Windows they are taken from the
// UTF-16 command line, so that names in any script reach the program whole; elsewhere they are
// argv as it is.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The arguments after the program's name as SplitCommandLine (platform/CommandLine.h) reads a
// command line, for a program whose callers hand it one text built by that rule. On Windows,
// where a program receives its command line as one text, that text is split so (a quoted folder
// that ends in a backslash stays whole, which Windows' own rule would join with what follows);
// elsewhere the caller split it already and argv is taken as it is.
std::vector<std::string> ArgumentsOfOwnCommandLine(int argc, char** argv);

// What the names of program files end with on this system: ".exe" on Windows, nothing elsewhere.
const char* ExecutableSuffix();

// Text that the program writes to a console shows as UTF-8 from now on (a Windows console shows
// its OEM code page otherwise); nothing to do elsewhere.
void UseUtf8Console();

}  // namespace tessel::platform
