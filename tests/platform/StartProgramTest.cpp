#include "platform/StartProgram.h"

#include <thread>

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace tessel::platform {
namespace {

using namespace std::chrono_literals;
using tessel::testing::ReadFile;
using tessel::testing::TempDir;

TEST(StartProgram, WaitsForTheProgramAndPassesQuotedArgumentsWhole) {
    TempDir dir;
    const auto script = dir.Write("echo-args.sh", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.txt\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    EXPECT_TRUE(StartProgramAndWait(QString::fromStdString(script.string()),
                                    "\"a b\" c \"/x y/bin/\"", 10s));
    EXPECT_EQ(ReadFile(dir / "echo-args.sh.txt"), "a b|c|/x y/bin/|");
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
    const QString line =
        QString("-c \"sleep 1; touch '%1'\"").arg(QString::fromStdString(marker.string()));
    EXPECT_FALSE(StartProgramAndWait("/bin/sh", line, 100ms));
    EXPECT_FALSE(std::filesystem::exists(marker));
    for (int i = 0; i < 300 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(std::filesystem::exists(marker))
        << "the program was killed instead of left running";
}

}  // namespace
}  // namespace tessel::platform
