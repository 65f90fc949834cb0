// How a program that StartProgram starts receives its command line; one file per system
// (ProcessCommandLinePosix.cpp, ProcessCommandLineWin32.cpp).
#pragma once

#include <QProcess>
#include <QString>

namespace tessel::platform {

// Gives `process` the command line `commandLine`, built by the rule of SplitCommandLine
// (platform/CommandLine.h).
void SetProcessCommandLine(QProcess& process, const QString& commandLine);

}  // namespace tessel::platform
