// Starts a program with an argument vector (never a shell) and tells how it ended, without waiting.
#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include <QString>

namespace tessel::platform {

// Time a started program is waited for before the configurator goes on without it.
constexpr std::chrono::milliseconds kStartProgramCap{150000};
// What is kept of a started program's standard output (its outcome lines); the rest is read and
// dropped, so that the program never waits on a full pipe.
constexpr std::size_t kKeptProgramOutput = 64 * 1024;

// How a started program ended.
struct ProgramOutcome {
    enum class Ending {
        Exited,        // it ended by itself with exitCode
        NotStarted,    // it could not be started; reason says why
        Crashed,       // it ended by a crash or a signal; reason says how
        StillRunning,  // it was still running when the wait's cap passed, and is left running
    };
    Ending ending = Ending::Exited;
    int exitCode = 0;            // with Exited
    std::string standardOutput;  // what it wrote there, up to kKeptProgramOutput bytes
    std::string reason;          // with NotStarted and Crashed: the system's words

    bool Exited() const { return ending == Ending::Exited; }
};

// Called once, on the thread that started the program, when it has ended.
using ProgramEnded = std::function<void(const ProgramOutcome&)>;

// One started program. Start returns at once; `ended` follows from the event loop when the
// program has ended, could not be started, or has run for `cap` (it is then left running: a
// program is never killed, since an updater stopped in mid-write leaves a device half written).
// Destroying the run before that leaves the program running and calls nothing.
class ProgramRun {
  public:
    ProgramRun();
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Starts `program` with the arguments of `commandLine` (on Windows the text as it is, which
    // the program splits; elsewhere split by SplitCommandLine), in `workingDir` or this program's
    // working folder when that is empty. Its standard error goes to this program's.
    void Start(const QString& program, const QString& commandLine, std::chrono::milliseconds cap,
               const QString& workingDir, ProgramEnded ended);
    // True from Start until `ended` has been called.
    bool Running() const;

  private:
    struct Process;
    std::unique_ptr<Process> process_;
};

// How dialogs start another program: the main window's RunHelperProgram, which holds the windows
// while it runs; tests pass a recorder instead.
using ProgramStarter =
    std::function<void(const QString& program, const QString& commandLine, ProgramEnded ended)>;

}  // namespace tessel::platform
