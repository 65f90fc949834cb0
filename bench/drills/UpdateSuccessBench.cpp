// Update success rate on a noisy line: 20 full updates (both images written and verified) of the
// real updater against bootsim spoiling 5 % of its replies, each run with its own fault seed.
// A run succeeds when all three status lines end in "OK" and the device's memory holds both
// images; a run that shows "OK" over a memory that does not hold the image is counted apart, as
// a false success. Images are small (16 KiB firmware, 6144-byte configuration) and the line runs
// without rate emulation, so the whole benchmark takes a few minutes.

#include <cstdio>
#include <map>

#include "BenchRun.h"

using namespace updater_bench;

namespace {

constexpr int Runs = 20;
constexpr const char* corruptPercent = "5";
constexpr std::size_t kFirmwareLength = 16 * 1024;
constexpr std::size_t kBankLength = 6144;

struct RunResult {
    bool shown_ok = false;   // INIT, FIRMWARE and PROJECT all ended in "OK"
    bool memory_ok = false;  // the device holds both images
    bool ended = false;      // the updater ended by itself
    unsigned long spoiled = 0;
    unsigned long frames = 0;
    double seconds = 0;
    std::string last;  // the last status line shown
};

RunResult OneRun(int seed) {
    BenchRun run("update-success", kFirmwareLength, kBankLength,
                 {"--corrupt", corruptPercent, "--seed", std::to_string(seed)});
    const auto started = Clock::now();
    run.StartUpdate(true);
    RunResult result;
    result.ended = run.UpdaterProcess().Wait(300s).has_value();
    result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::map<std::string, std::string> last;
    for (const auto& line : run.UpdaterProcess().Lines()) {
        const auto colon = line.find(": ");
        if (colon != std::string::npos) last[line.substr(0, colon)] = line.substr(colon + 2);
        result.last = line;
    }
    result.shown_ok = last["INIT"] == "OK" && last["FIRMWARE"] == "OK" && last["PROJECT"] == "OK";
    result.memory_ok = run.StopDeviceAndCheck();
    result.spoiled = run.Reported("replies spoiled");
    result.frames = run.Reported("frames");
    return result;
}

}  // namespace

int main() {
    std::printf(
        "Update success rate: %d full updates (%zu-byte firmware, %zu-byte configuration, "
        "both verified), %s %% of replies spoiled\n",
        Runs, kFirmwareLength, kBankLength, corruptPercent);
    std::printf("%5s %8s %8s %8s  %s\n", "seed", "frames", "spoiled", "seconds", "outcome");
    int successes = 0, false_successes = 0, hung = 0;
    for (int seed = 1; seed <= Runs; ++seed) {
        const RunResult r = OneRun(seed);
        const bool success = r.shown_ok && r.memory_ok;
        successes += success;
        false_successes += r.shown_ok && !r.memory_ok;
        hung += !r.ended;
        std::printf("%5d %8lu %8lu %8.2f  %s%s\n", seed, r.frames, r.spoiled, r.seconds,
                    success ? "success" : "failed, last line: ", success ? "" : r.last.c_str());
        std::fflush(stdout);
    }
    std::printf("success rate                %d/%d (%.0f %%)\n", successes, Runs,
                100.0 * successes / Runs);
    std::printf("false successes             %d\n", false_successes);
    std::printf("updaters that did not end   %d\n", hung);
    return false_successes == 0 && hung == 0 ? 0 : 1;
}
