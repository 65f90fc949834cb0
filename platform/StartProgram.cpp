// Starts a program with an argument vector (never a shell) and tells how it ended, without waiting.
#include "platform/StartProgram.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QProcess>
#include <QTimer>

#include "platform/ProcessCommandLine.h"

namespace tessel::platform {
namespace {

// Programs that outlived their run: kept reachable until they end by themselves, because
// destroying a QProcess kills its program.
std::vector<QProcess*>& Abandoned() {
    static auto* list = new std::vector<QProcess*>();
    return *list;
}

// Lets `process` go on alone: its output is still read (so that it never blocks on a full pipe)
// and dropped, and it is deleted once it has ended.
void Abandon(QProcess* process) {
    QObject::disconnect(process, nullptr, nullptr, nullptr);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    Abandoned().push_back(process);
    QObject::connect(process, &QProcess::readyReadStandardOutput, process,
                     [process] { process->readAllStandardOutput(); });
    QObject::connect(process, &QProcess::finished, process, [process] {
        auto& list = Abandoned();
        list.erase(std::remove(list.begin(), list.end(), process), list.end());
        process->deleteLater();
    });
}

}  // namespace

struct ProgramRun::Process {
    QObject context;              // of every connection, so that none outlives the run
    QProcess* process = nullptr;  // deleted when the run ends, or abandoned
    QTimer cap;
    ProgramEnded ended;
    std::string output;

    void KeepOutput() {
        const QByteArray bytes = process->readAllStandardOutput();
        const std::size_t room = kKeptProgramOutput - std::min(output.size(), kKeptProgramOutput);
        output.append(bytes.constData(), std::min(room, static_cast<std::size_t>(bytes.size())));
    }

    // Hands the outcome over once; the process is done with here, or left running.
    void End(ProgramOutcome outcome) {
        if (!process) return;
        cap.stop();
        KeepOutput();
        outcome.standardOutput = std::move(output);
        Abandon(std::exchange(process, nullptr));
        std::exchange(ended, {})(outcome);
    }
};

ProgramRun::ProgramRun() = default;

ProgramRun::~ProgramRun() {
    if (process_ && process_->process) Abandon(process_->process);
}

bool ProgramRun::Running() const {
    return process_ && process_->process;
}

void ProgramRun::Start(const QString& program, const QString& commandLine,
                       std::chrono::milliseconds cap, const QString& workingDir,
                       ProgramEnded ended) {
    if (process_ && process_->process) Abandon(process_->process);
    process_ = std::make_unique<Process>();
    Process& run = *process_;
    run.ended = std::move(ended);
    run.process = new QProcess();
    QProcess* process = run.process;
    process->setProgram(program);
    SetProcessCommandLine(*process, commandLine);
    if (!workingDir.isEmpty()) process->setWorkingDirectory(workingDir);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(process, &QProcess::readyReadStandardOutput, &run.context,
                     [&run] { run.KeepOutput(); });
    // A start that fails can be told inside start() itself; the caller hears of it from the
    // event loop all the same.
    QObject::connect(process, &QProcess::errorOccurred, &run.context,
                     [&run](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart) return;
                         const std::string reason = run.process->errorString().toStdString();
                         QMetaObject::invokeMethod(
                             &run.context,
                             [&run, reason] {
                                 run.End({ProgramOutcome::Ending::NotStarted, 0, {}, reason});
                             },
                             Qt::QueuedConnection);
                     });
    QObject::connect(process, &QProcess::finished, &run.context,
                     [&run](int exitCode, QProcess::ExitStatus status) {
                         if (status == QProcess::NormalExit) {
                             run.End({ProgramOutcome::Ending::Exited, exitCode, {}, {}});
                         } else {
                             run.End({ProgramOutcome::Ending::Crashed,
                                      exitCode,
                                      {},
                                      run.process->errorString().toStdString()});
                         }
                     });
    run.cap.setSingleShot(true);
    QObject::connect(&run.cap, &QTimer::timeout, &run.context, [&run] {
        run.End({ProgramOutcome::Ending::StillRunning, 0, {}, {}});
    });
    run.cap.start(cap);
    process->start();
}

}  // namespace tessel::platform
