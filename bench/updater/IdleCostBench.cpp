// Idle cost: processor time that the updater uses in the 10 s after its sequence has ended,
// while its window stays open (as it does for the engineer).

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "BenchRun.h"

using namespace updater_bench;

namespace {

// User plus system time of a process so far, in seconds (from /proc/<pid>/stat).
double ProcessorSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));  // after "pid (name) "
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace

int main() {
    constexpr auto kIdleSpan = 10s;
    BenchRun run("updater-idle", 4096, 6144, {});
    run.StartUpdate(false);
    if (!run.FollowUntil("PROJECT: OK", 120s)) {
        std::printf("the update did not end with PROJECT: OK\n");
        return 1;
    }
    pid_t pid = run.UpdaterProcess().Pid();
    double during = ProcessorSeconds(pid);
    double sequence = run.TimeOf("PROJECT: OK").value_or(0);
    auto before = Clock::now();
    std::this_thread::sleep_for(kIdleSpan);
    double used = ProcessorSeconds(pid) - during;
    double span = std::chrono::duration<double>(Clock::now() - before).count();

    std::printf("Idle cost of the updater after its sequence\n");
    std::printf("processor time up to the end  %.3f s in %.2f s (start-up and sequence)\n", during,
                sequence);
    std::printf("processor time while idle     %.3f s in %.2f s\n", used, span);
    std::printf("share of one core while idle  %.3f %%\n", 100 * used / span);
    return 0;
}
