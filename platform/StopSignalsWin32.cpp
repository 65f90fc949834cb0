// Stop requests on Windows: the console's Ctrl-C, Ctrl-Break and close, log-off and shut-down
// events reach a handler that Windows runs on a thread of its own.
#include <windows.h>

#include <QMetaObject>
#include <QObject>

#include "platform/AtomicFile.h"
#include "platform/StopSignals.h"

namespace tessel::platform {
namespace {

// Windows ends the process as soon as the handler returns from a close, log-off or shut-down
// event; the handler waits this long for the program to end by itself first (Windows allows
// about five seconds).
constexpr DWORD kCloseGraceMs = 4000;

std::atomic<bool>* g_stopFlag = nullptr;
std::atomic<QObject*> g_context{nullptr};
std::function<void()>* g_onStop = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (g_stopFlag) g_stopFlag->store(true);
    if (QObject* context = g_context.load(); context && g_onStop) {
        QMetaObject::invokeMethod(context, *g_onStop, Qt::QueuedConnection);
    }
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        ::Sleep(kCloseGraceMs);
    return TRUE;
}

// Removes the temporary files of the writes under way; the next handler, Windows' own, then ends
// the program.
BOOL WINAPI RemoveTemporaryFiles(DWORD) {
    RemoveTemporaryFilesUnderWay();
    return FALSE;
}

}  // namespace

void CallOnStopSignal(QObject* context, std::function<void()> onStop) {
    // Lives as long as the program, as the handler may run until its last moment.
    g_onStop = new std::function<void()>(std::move(onStop));
    g_context = context;
    QObject::connect(context, &QObject::destroyed, [] { g_context = nullptr; });
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void SetFlagOnStopSignal(std::atomic<bool>& flag) {
    g_stopFlag = &flag;
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void RemoveTemporaryFilesOnStopSignal() {
    ::SetConsoleCtrlHandler(RemoveTemporaryFiles, TRUE);
}

// A write into a pipe whose reader has gone fails with an error on Windows; nothing ends the
// program for it.
void FailWritesToClosedPipes() {}

}  // namespace tessel::platform
