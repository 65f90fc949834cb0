// SIGTERM and SIGINT as a call on the window thread, so that a stopped updater ends cleanly.
#include "serial_updater/StopSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace updater {
namespace {

// The handler only writes one byte into this pipe (all it may safely do); the window thread
// reads it.
int StopPipe[2] = {-1, -1};

extern "C" void OnSignal(int) {
    int saved = errno;
    const char note = 1;
    if (::write(StopPipe[1], &note, 1) < 0) {
        // The pipe is full: a stop is already noted.
    }
    errno = saved;
}

}  // namespace

void CallOnStopSignal(QObject* context, std::function<void()> on_stop) {
    if (::pipe2(StopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;  // the signals keep their default
    auto* notifier = new QSocketNotifier(StopPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context,
                     [on_stop = std::move(on_stop)] {
                         char notes[16];
                         while (::read(StopPipe[0], notes, sizeof notes) > 0) {
                         }
                         on_stop();
                     });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal_number : {SIGTERM, SIGINT}) ::sigaction(signal_number, &action, nullptr);
}

}  // namespace updater
