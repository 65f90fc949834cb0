// One run of a program as a user would start it (its own process, no shell, output streams to
// /dev/null), with what the kernel accounted for it: for the benchmarks that time whole programs.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace bench {

struct ChildRun {
    double wallMs = 0;  // from start to exit
    double cpuMs = 0;   // user + system time of the process
    long peakKiB = 0;   // largest resident set of the process
    int exitCode = -1;  // -1: did not start or did not exit normally
};

inline double Ms(const timeval& t) {
    return t.tv_sec * 1000.0 + t.tv_usec / 1000.0;
}

// Starts `program` with `args`, its output streams to /dev/null; the child's id, or -1.
inline pid_t StartQuietly(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> text{program};
    text.insert(text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : text) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

inline ChildRun RunChild(const std::string& program, const std::vector<std::string>& args) {
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = StartQuietly(program, args);
    if (pid > 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        run.wallMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        run.cpuMs = Ms(usage.ru_utime) + Ms(usage.ru_stime);
        run.peakKiB = usage.ru_maxrss;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

}  // namespace bench
