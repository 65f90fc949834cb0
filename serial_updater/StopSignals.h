// SIGTERM and SIGINT as a call on the window thread, so that a stopped updater ends cleanly.
#pragma once
#include <functional>

class QObject;

namespace updater {

// From now on SIGTERM and SIGINT no longer end the program on the spot: each calls on_stop on the
// thread of `context` (through its event loop, also a nested one), which is to end the program
// soon. Installed once, for the life of the program.
void CallOnStopSignal(QObject* context, std::function<void()> on_stop);

}  // namespace updater
