#include "platform/StartProgram.h"

#include <thread>

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "platform/Paths.h"
#include "support/TempDir.h"

namespace tessel::platform {
namespace {

using namespace std::chrono_literals;
using tessel::testing::ReadFile;
using tessel::testing::TempDir;

const QString kRecorder = QStringLiteral(TESSEL_ARGUMENT_RECORDER);

QString Quoted(const std::filesystem::path& path) {
    return '"' + QString::fromStdString(PathToUtf8(path)) + '"';
}

// The command line reaches the program as the serial updater reads it: a quoted folder keeps its
// trailing separator, also a backslash before the closing quote, and a name that is not ASCII
// comes whole.
TEST(StartProgram, WaitsForTheProgramAndPassesQuotedArgumentsWhole) {
    TempDir dir;
    const auto out = dir / "args.txt";
    EXPECT_TRUE(StartProgramAndWait(
        kRecorder,
        Quoted(out) +
            " 0 \"a b\" c \"/x y/bin/\" \"C:\\P\\My Conf\\bin\\\" Stra\u00dfe-\u5236\u5fa1",
        10s));
    EXPECT_EQ(ReadFile(out), "a b|c|/x y/bin/|C:\\P\\My Conf\\bin\\|Stra\u00dfe-\u5236\u5fa1|");
}

TEST(StartProgram, MissingProgramReturnsAtOnceSilently) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(StartProgramAndWait("/nonexistent/program", "x", 10s));
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(StartProgram, CapEndsTheWaitAndLeavesTheProgramRunning) {
    TempDir dir;
    const auto marker = dir / "done";
    EXPECT_FALSE(StartProgramAndWait(kRecorder, Quoted(marker) + " 1000", 100ms));
    EXPECT_FALSE(std::filesystem::exists(marker));
    for (int i = 0; i < 500 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(std::filesystem::exists(marker))
        << "the program was killed instead of left running";
}

}  // namespace
}  // namespace tessel::platform
