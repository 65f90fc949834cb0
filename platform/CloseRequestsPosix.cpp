// POSIX systems ask a program to end with a signal (StopSignalsPosix.cpp), not through its windows.
#include "platform/CloseRequests.h"

namespace tessel::platform {

void CallOnCloseFromAnotherProgram(QObject*, std::function<void()>) {}

}  // namespace tessel::platform
