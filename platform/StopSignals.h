// The system's requests that a program stop, turned into an orderly end.
#pragma once
#include <atomic>
#include <functional>

class QObject;

// The requests are SIGINT, SIGTERM and SIGHUP (the terminal or the remote session went away) on
// POSIX systems (StopSignalsPosix.cpp); Ctrl-C, Ctrl-Break and the closing of the console window
// or of the session on Windows (StopSignalsWin32.cpp). Each function is called once, for the
// life of the program.
namespace tessel::platform {

// From now on a stop request no longer ends the program on the spot: it calls `onStop` on the
// thread of `context`, through its event loop (also a nested one), which is to end the program
// soon.
void CallOnStopSignal(QObject* context, std::function<void()> onStop);

// From now on a stop request only sets `flag`, which must live as long as the program; the
// program looks at it and ends itself.
void SetFlagOnStopSignal(std::atomic<bool>& flag);

// From now on a write into a pipe whose reader has gone fails like any other write (SIGPIPE no
// longer ends the program; Windows has nothing to change), so that the program can end in order.
void FailWritesToClosedPipes();

// From now on a stop request removes the temporary files of the atomic writes under way
// (AtomicFile.h) and then ends the program as it would have without this.
void RemoveTemporaryFilesOnStopSignal();

}  // namespace tessel::platform
