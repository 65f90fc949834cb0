// Starts a program with an argument vector (never a shell) and waits for it, bounded.
#pragma once
#include <chrono>

#include <QString>

namespace tessel::platform {

// Time a started program is waited for before the configurator goes on without it.
constexpr std::chrono::milliseconds kStartProgramCap{150000};
// Interval of polling the started program's end.
constexpr std::chrono::milliseconds kStartProgramPoll{10};

// Starts `program` with the arguments of `commandLine` (never through a shell: on Windows the text
// as it is, which the program splits; elsewhere split by SplitCommandLine) and waits until it ends
// or `cap` has passed; a program still running then is left running. While waiting the windows
// repaint but take no user input. A program that cannot be started returns at once and silently.
// Returns true when the program ended within the cap. The program works in `workingDir`, or in this
// program's working folder when that is empty.
bool StartProgramAndWait(const QString& program, const QString& commandLine,
                         std::chrono::milliseconds cap = kStartProgramCap,
                         const QString& workingDir = QString());

}  // namespace tessel::platform

#include <functional>
namespace tessel::platform {
// How dialogs start another program and wait for it (the main window's RunHelperProgram); tests
// pass a recorder instead.
using ProgramStarter = std::function<void(const QString& program, const QString& commandLine)>;
}  // namespace tessel::platform
