// Starts a program with an argument vector (never a shell) and waits for it, bounded.
#include "platform/StartProgram.h"

#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include "platform/CommandLine.h"

namespace tessel::platform {
namespace {

// Programs that outlived the cap: kept reachable and never destroyed, because destroying a
// QProcess kills its program.
std::vector<QProcess*>& Abandoned() {
    static auto* list = new std::vector<QProcess*>();
    return *list;
}

}  // namespace

bool StartProgramAndWait(const QString& program, const QString& commandLine,
                         std::chrono::milliseconds cap, const QString& workingDir) {
    auto* process = new QProcess();
    process->setProgram(program);
#ifdef Q_OS_WIN
    // A Windows program receives one command-line text and splits it itself: it gets the text
    // exactly as built. Splitting it here would have Qt quote each argument again by the C
    // runtime's rule, under which a quoted folder ending in a backslash reads differently.
    process->setNativeArguments(commandLine);
#else
    QStringList args;
    for (const auto& a : SplitCommandLine(commandLine.toStdString()))
        args << QString::fromStdString(a);
    process->setArguments(args);
#endif
    if (!workingDir.isEmpty()) process->setWorkingDirectory(workingDir);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted(5000)) {
        delete process;
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    while (process->state() != QProcess::NotRunning &&
           clock.elapsed() < static_cast<qint64>(cap.count())) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        process->waitForFinished(static_cast<int>(kStartProgramPoll.count()));
    }
    if (process->state() != QProcess::NotRunning) {
        Abandoned().push_back(process);
        return false;
    }
    delete process;
    return true;
}

}  // namespace tessel::platform
