// A started program's end, told through the event loop: its exit status and standard output, the
// system's reason when it cannot start, and a cap after which it is left running.
#include "platform/StartProgram.h"

#include <optional>

#include <QTest>

#include <gtest/gtest.h>

#include "platform/Paths.h"
#include "support/TempDir.h"

namespace tessel::platform {
namespace {

using namespace std::chrono_literals;
using tessel::testing::ReadFile;
using tessel::testing::TempDir;
using Ending = ProgramOutcome::Ending;

const QString kRecorder = QStringLiteral(TESSEL_ARGUMENT_RECORDER);

QString Quoted(const std::filesystem::path& path) {
    return '"' + QString::fromStdString(PathToUtf8(path)) + '"';
}

// Starts the program and waits in the event loop for its end.
struct Started {
    ProgramRun run;
    std::optional<ProgramOutcome> outcome;
    bool starting = true;
    bool endedInsideStart = false;

    Started(const QString& program, const QString& line, std::chrono::milliseconds cap = 20s) {
        run.Start(program, line, cap, {}, [this](const ProgramOutcome& o) {
            endedInsideStart = starting;
            outcome = o;
        });
        starting = false;
    }
    bool Ended(int milliseconds = 20000) {
        return QTest::qWaitFor([this] { return outcome.has_value(); }, milliseconds);
    }
};

// Sets an environment variable that the started program inherits, for one scope.
struct ChildEnvironment {
    const char* name;
    ChildEnvironment(const char* n, const QByteArray& value) : name(n) { qputenv(name, value); }
    ~ChildEnvironment() { qunsetenv(name); }
};

// The command line reaches the program as the serial updater reads it: a quoted folder keeps its
// trailing separator, also a backslash before the closing quote, and a name that is not ASCII
// comes whole. Its exit status and standard output come back with its end.
TEST(StartProgram, ProgramEndsWithItsStatusOutputAndArgumentsWhole) {
    TempDir dir;
    const auto out = dir / "args.txt";
    const ChildEnvironment status("ARGUMENT_RECORDER_STATUS", "4");
    Started started(
        kRecorder,
        Quoted(out) +
            " 0 \"a b\" c \"/x y/bin/\" \"C:\\P\\My Conf\\bin\\\" Stra\u00dfe-\u5236\u5fa1");
    ASSERT_TRUE(started.Ended());
    const std::string line = "a b|c|/x y/bin/|C:\\P\\My Conf\\bin\\|Stra\u00dfe-\u5236\u5fa1|";
    EXPECT_EQ(ReadFile(out), line);
    EXPECT_EQ(started.outcome->ending, Ending::Exited);
    EXPECT_EQ(started.outcome->exitCode, 4);
    EXPECT_EQ(QString::fromStdString(started.outcome->standardOutput).trimmed().toStdString(),
              line);
    EXPECT_FALSE(started.run.Running());
}

// A program that writes more than is kept still runs to its end: the rest is read and dropped.
TEST(StartProgram, OutputBeyondWhatIsKeptNeverHoldsTheProgram) {
    TempDir dir;
    const ChildEnvironment repeat("ARGUMENT_RECORDER_REPEAT", "20000");
    Started started(kRecorder, Quoted(dir / "args.txt") + " 0 0123456789");
    ASSERT_TRUE(started.Ended());
    EXPECT_EQ(started.outcome->ending, Ending::Exited);
    EXPECT_EQ(started.outcome->standardOutput.size(), kKeptProgramOutput);
    // Windows programs end their lines with CR LF.
    std::string lines = started.outcome->standardOutput;
    std::erase(lines, '\r');
    EXPECT_TRUE(lines.starts_with("0123456789|\n0123456789|\n"));
}

TEST(StartProgram, MissingProgramIsToldWithTheSystemsReason) {
    Started started(QStringLiteral("/nonexistent/program"), "x");
    ASSERT_TRUE(started.Ended());
    EXPECT_FALSE(started.endedInsideStart) << "the end comes from the event loop";
    EXPECT_EQ(started.outcome->ending, Ending::NotStarted);
    EXPECT_FALSE(started.outcome->reason.empty());
}

#ifndef _WIN32
// Windows tells an abort() by its exit status alone.
TEST(StartProgram, CrashIsToldAsACrash) {
    TempDir dir;
    const ChildEnvironment abort("ARGUMENT_RECORDER_ABORT", "1");
    Started started(kRecorder, Quoted(dir / "args.txt") + " 0");
    ASSERT_TRUE(started.Ended());
    EXPECT_EQ(started.outcome->ending, Ending::Crashed);
    EXPECT_FALSE(started.outcome->reason.empty());
}
#endif

TEST(StartProgram, CapEndsTheWaitAndLeavesTheProgramRunning) {
    TempDir dir;
    const auto marker = dir / "done";
    Started started(kRecorder, Quoted(marker) + " go", 100ms);
    ASSERT_TRUE(started.Ended());
    EXPECT_EQ(started.outcome->ending, Ending::StillRunning);
    EXPECT_FALSE(started.run.Running());
    dir.Write("done.go", "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(marker); }, 20000))
        << "the program was killed instead of left running";
}

// A run given up before its program ends calls nothing and kills nothing.
TEST(StartProgram, RunDestroyedEarlyLeavesTheProgramRunning) {
    TempDir dir;
    const auto marker = dir / "done";
    bool called = false;
    {
        ProgramRun run;
        run.Start(kRecorder, Quoted(marker) + " go", 20s, {}, [&](auto&) { called = true; });
        EXPECT_TRUE(run.Running());
    }
    dir.Write("done.go", "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(marker); }, 20000));
    QTest::qWait(0);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace tessel::platform
