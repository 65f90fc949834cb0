// tessel-cli update and what a session does around it: a reader of its output that goes away, a
// run killed outright and the next run on the same port, its own terminal given as the port.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>

#include "tessel-cli/CliUpdateFixture.h"

using namespace updater_test;
using namespace cli_test;

namespace {

class CliUpdateHazards : public CliUpdate {
  protected:
    // Runs tessel-cli update in a session of its own whose controlling terminal is `terminal`
    // (also its standard input); standard error goes to ErrFile(). Its exit status.
    int RunOnTerminal(const std::string& terminal, const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {Program, "update"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& word : command) argv.push_back(word.data());
        argv.push_back(nullptr);
        const std::string err = ErrFile().string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setsid();
            const int fd = ::open(terminal.c_str(), O_RDWR);  // becomes the controlling terminal
            const int errors = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int nothing = ::open("/dev/null", O_WRONLY);
            if (fd < 0 || errors < 0 || nothing < 0) ::_exit(120);
            ::dup2(fd, STDIN_FILENO);
            ::dup2(nothing, STDOUT_FILENO);
            ::dup2(errors, STDERR_FILENO);
            ::execv(argv[0], argv.data());
            ::_exit(121);
        }
        int status = 0;
        for (auto until = std::chrono::steady_clock::now() + kRunLimit;;) {
            if (::waitpid(pid, &status, WNOHANG) == pid) break;
            if (std::chrono::steady_clock::now() > until) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                ADD_FAILURE() << "tessel-cli did not end by itself";
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

bool SameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && ::cfgetispeed(&a) == ::cfgetispeed(&b) &&
           ::cfgetospeed(&a) == ::cfgetospeed(&b);
}

// The reader of its log goes away in the middle (`... 2>&1 | head -5`): the run stops as a signal
// would stop it, with its exit status, and leaves no read-back file; it is not killed.
TEST_F(CliUpdateHazards, ReaderThatGoesAwayStopsTheRunCleanly) {
    Put(Firmware(), Bytes(40 * 128, 27));
    Put(Bank(), Bytes(300, 28));
    const fs::path log = root_ / "log.fifo";
    ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
    // Open before the program starts, which then opens the other end without waiting.
    const int read_end = ::open(log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(read_end, 0);
    ASSERT_EQ(::fcntl(read_end, F_SETFL, 0), 0);  // reads wait again
    FILE* reader = ::fdopen(read_end, "r");
    ASSERT_NE(reader, nullptr);
    const std::string port = StartDevice({"--line-rate"});
    Child cli({Program, "update", port, Conf().string(), "--firmware", Firmware().string()},
              ChildOptions{{}, log.string()});
    char line[256];
    int lines = 0;
    while (lines < 5 && std::fgets(line, sizeof line, reader)) ++lines;
    std::fclose(reader);
    ASSERT_EQ(lines, 5) << "the first five status lines";
    const auto status = cli.Wait(kRunLimit);
    EXPECT_EQ(status, std::optional<int>(4)) << "not ended by SIGPIPE (141)";
    std::string out;
    for (const auto& text : cli.Lines()) out += text + "\n";
    EXPECT_EQ(out, port + ": INIT OK; FIRMWARE stopped; PROJECT Waiting...\n");
    EXPECT_TRUE(Leftovers().empty());
}

// A run killed outright (SIGKILL) while it holds the port cannot clean up; the next run, by an
// ordinary user, still opens the port: nothing of the killed run's hold on it outlives it.
TEST_F(CliUpdateHazards, PortOfAKilledRunOpensForTheNextUser) {
    if (!CanRunAsOrdinaryUser()) GTEST_SKIP() << "needs root and setpriv";
    const std::string firmware = Bytes(1000, 29);
    const std::string bank = Bytes(300, 30);
    Put(Firmware(), firmware);
    Put(Bank(), bank);
    const std::string port = StartDevice();
    auto killed = Start({port, Conf().string(), "--firmware", Firmware().string()});
    ASSERT_TRUE(WaitForErr("INIT: Waiting..."));
    // The port is open and held; the boot loader's start is still waited for, so the device is
    // not asked yet.
    ASSERT_TRUE(WaitUntilHeld(killed->Pid(), port)) << "the run never took the port";
    ::kill(killed->Pid(), SIGKILL);
    EXPECT_EQ(killed->Wait(kRunLimit), std::optional<int>(128 + SIGKILL));
    for (const auto& file : Leftovers()) fs::remove(file);  // what SIGKILL leaves

    RunResult r = RunAsOrdinaryUser(port, {Conf().string(), "--firmware", Firmware().string()});
    EXPECT_EQ(r.status, 0) << r.err;
    StopDevice();
    EXPECT_TRUE(SameMemory(Region(0), WrittenRegion(firmware, kFirmwareRegionSize)));
    EXPECT_TRUE(SameMemory(Region(1), WrittenRegion(bank, kConfigurationRegionSize)));
}

// The terminal the program runs in, named as /dev/tty or by its own path, and the multiplexer
// that makes new pseudo-terminals are no serial lines: refused with the reason (status 5), and
// the terminal keeps its settings.
TEST_F(CliUpdateHazards, OwnTerminalAndThePseudoTerminalMultiplexerAreRefused) {
    Put(Firmware(), Bytes(200, 31));
    Put(Bank(), Bytes(300, 32));
    const int screen = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(screen, 0);
    ASSERT_EQ(::grantpt(screen), 0);
    ASSERT_EQ(::unlockpt(screen), 0);
    const std::string terminal = ::ptsname(screen);
    termios before{};
    ASSERT_EQ(::tcgetattr(screen, &before), 0);
    for (const std::string& port : {std::string("/dev/tty"), terminal, std::string("/dev/ptmx")}) {
        SCOPED_TRACE(port);
        const int status =
            RunOnTerminal(terminal, {port, Conf().string(), "--firmware", Firmware().string()});
        const std::string err = ReadWholeFile(ErrFile());
        EXPECT_EQ(status, 5) << err;
        EXPECT_NE(err.find("The port " + port + " cannot be opened: "), std::string::npos) << err;
        EXPECT_NE(err.find("not a serial line"), std::string::npos) << err;
        termios after{};
        ASSERT_EQ(::tcgetattr(screen, &after), 0);
        EXPECT_TRUE(SameSettings(before, after)) << "the terminal was left changed";
    }
    ::close(screen);
}

}  // namespace
