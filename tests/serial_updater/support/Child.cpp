/*
 * Starts a program with its standard input and output on pipes, feeds it lines and collects the
 * lines it prints. Output is read only inside Fill, which ReadLine and Wait call with a deadline,
 * so nothing is gathered between calls. Fill also notices the end of the program: when the output
 * pipe closes it reaps the process and keeps the exit code. From then on the process id is no
 * longer signalled or waited for.
 */
#include "serial_updater/support/Child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace updater_test {
namespace {

using Clock = std::chrono::steady_clock;

// Rounds up, so 0.3 ms left becomes 1 and not a poll that returns at once. A deadline already past
// gives 0, because a negative time would make poll wait without limit.
int MillisUntil(Clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

}  // namespace

Child::Child(const std::vector<std::string>& command, const ChildOptions& options) {
    int out_pipe[2];
    int in_pipe[2];
    // Close-on-exec keeps the parent's pipe ends out of the child; the copies made by dup2 below
    // lack the flag and stay open. A child holding the write end of its own input would never see
    // that input end.
    if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(in_pipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2 failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
    if (!options.stderrFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.stderrFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
    environment.insert(environment.end(), options.Environment.begin(), options.Environment.end());
    std::vector<char*> argv;
    for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // These pointers lead into the strings of `environment`, which must not change until the spawn
    // is done.
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    // The program starts with the system's default for these signals, as from a shell, even when
    // this process inherited them ignored (some test runners ignore SIGPIPE).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int number : {SIGPIPE, SIGHUP, SIGINT, SIGTERM}) sigaddset(&defaults, number);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    int failed = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out_pipe[1]);
    ::close(in_pipe[0]);
    out_ = out_pipe[0];
    in_ = in_pipe[1];
    // A constructor that throws gets no destructor call, so both remaining ends are closed here.
    if (failed != 0) {
        ::close(out_);
        ::close(in_);
        throw std::runtime_error("cannot start " + command[0]);
    }
}

Child::~Child() {
    if (!ended_) Terminate(std::chrono::seconds(10));
    if (!ended_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ::close(out_);
    ::close(in_);
}

bool Child::WriteLine(const std::string& line) {
    const std::string whole = line + "\n";
    std::size_t done = 0;
    // A pipe may take only part of the text at once, so the rest is offered again.
    while (done < whole.size()) {
        const ssize_t wrote = ::write(in_, whole.data() + done, whole.size() - done);
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Reads what standard output has until a whole new line is there, the pipe ends, or the deadline
// passes; false in the last case.
bool Child::Fill(Clock::time_point deadline) {
    for (;;) {
        if (next_line_ < lines_.size() || ended_) return true;
        pollfd out{out_, POLLIN, 0};
        if (::poll(&out, 1, MillisUntil(deadline)) <= 0) return false;
        char buffer[4096];
        ssize_t got = ::read(out_, buffer, sizeof buffer);
        if (got <= 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            ended_ = true;
            // A program ended by a signal reports 128 plus its number, as shells do: SIGTERM, 15,
            // gives 143.
            exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            // Last words without a newline still count as a line.
            if (!pending_.empty()) lines_.push_back(std::move(pending_));
            return true;
        }
        pending_.append(buffer, static_cast<std::size_t>(got));
        // One read may bring several lines: "ab\ncd\nef" yields "ab" and "cd", while "ef" waits
        // for its newline.
        for (auto end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
            lines_.push_back(pending_.substr(0, end));
            pending_.erase(0, end + 1);
        }
    }
}

std::optional<std::string> Child::ReadLine(std::chrono::milliseconds time_limit) {
    // Empty both when time runs out and when the program ended with no line left.
    if (!Fill(Clock::now() + time_limit) || next_line_ >= lines_.size()) return std::nullopt;
    return lines_[next_line_++];
}

std::optional<int> Child::Wait(std::chrono::milliseconds time_limit) {
    auto deadline = Clock::now() + time_limit;
    while (!ended_) {
        // Passes over unread lines, since Fill returns at once while one is there and would never
        // reach the end of the output.
        next_line_ = lines_.size();
        if (!Fill(deadline)) return std::nullopt;
    }
    next_line_ = lines_.size();
    return exit_code_;
}

std::optional<int> Child::Terminate(std::chrono::milliseconds time_limit) {
    if (!ended_) ::kill(pid_, SIGTERM);
    return Wait(time_limit);
}

}  // namespace updater_test
