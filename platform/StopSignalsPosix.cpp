// Stop signals on POSIX systems: a handler that only notes the signal; the program acts on it.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <initializer_list>

#include "platform/AtomicFile.h"
#include "platform/StopSignals.h"

namespace tessel::platform {
namespace {

// The handler only writes one byte into this pipe (all it may safely do); the window thread
// reads it.
int g_stopPipe[2] = {-1, -1};
std::atomic<bool>* g_stopFlag = nullptr;
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void NoteInPipe(int) {
    const int saved = errno;
    const char note = 1;
    if (::write(g_stopPipe[1], &note, 1) < 0) {
        // The pipe is full: a stop is already noted.
    }
    errno = saved;
}

extern "C" void NoteInFlag(int) {
    g_stopFlag->store(true);
}

// The files go, then the signal does what it would have done: the program ends by it.
extern "C" void RemoveTemporaryFilesAndEnd(int number) {
    RemoveTemporaryFilesUnderWay();
    ::signal(number, SIG_DFL);
    ::raise(number);
}

void Catch(std::initializer_list<int> numbers, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    for (const int number : numbers) ::sigaction(number, &action, nullptr);
}

}  // namespace

void CallOnStopSignal(QObject* context, std::function<void()> onStop) {
    if (::pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;  // signals keep their default
    auto* notifier = new QSocketNotifier(g_stopPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [onStop = std::move(onStop)] {
        char notes[16];
        while (::read(g_stopPipe[0], notes, sizeof notes) > 0) {
        }
        onStop();
    });
    Catch({SIGTERM, SIGINT, SIGHUP}, NoteInPipe, SA_RESTART);
}

void SetFlagOnStopSignal(std::atomic<bool>& flag) {
    g_stopFlag = &flag;
    // Without SA_RESTART: a wait that the signal interrupts returns, so the flag is seen soon.
    Catch({SIGINT, SIGTERM, SIGHUP}, NoteInFlag, 0);
}

void RemoveTemporaryFilesOnStopSignal() {
    Catch({SIGINT, SIGTERM, SIGHUP}, RemoveTemporaryFilesAndEnd, 0);
}

void FailWritesToClosedPipes() {
    ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace tessel::platform
