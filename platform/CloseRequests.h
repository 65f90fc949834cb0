// Requests to close the program's windows that come from another program, not from its user.
#pragma once
#include <functional>

class QObject;

// On Windows another program asks a window program to end by sending its windows WM_CLOSE
// (taskkill without /F, an installer, a session tool): Qt drops such a close for a window that a
// modal box covers or that is disabled, and handles it as a click on the close box otherwise, so
// the program would stay up behind the box, or show a box of its own. Here every WM_CLOSE that no
// click on a close box or Alt+F4 (WM_SYSCOMMAND SC_CLOSE) came before is handed to `onClose`
// instead (CloseRequestsWin32.cpp). POSIX systems ask with SIGTERM (StopSignals.h): nothing to
// do there (CloseRequestsPosix.cpp).
namespace tessel::platform {

// From now on such a request calls `onClose` on the thread of `context`, through its event loop;
// it is to end the program soon. Called once, for the life of the program.
void CallOnCloseFromAnotherProgram(QObject* context, std::function<void()> onClose);

}  // namespace tessel::platform
