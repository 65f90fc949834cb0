// Update success rate on a faulty line: 20 full updates (both images written and verified) of the
// real updater against bootsim, each run with its own fault seed: by default bootsim spoils 5 %
// of its replies; --drop P makes it ignore P % of the frames instead (no reply at all), each of
// which costs a write a whole acknowledgement wait (11 s). A run succeeds when all three status
// lines end in "OK" and the device's memory holds both images; a part shown "OK" whose image the
// memory does not hold is counted apart, as a false success. Images are small (16 KiB firmware,
// 6144-byte configuration) and the line runs without rate emulation; the updater keeps its own
// time limits.
//
//   update_success_bench [--corrupt P | --drop P] [--parallel N] [--limit SECONDS]
//
// --parallel runs N seeds at once (each against a device of its own); --limit is the longest
// that one run is waited for (300 s by default), after which it counts as not ended.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BenchRun.h"

using namespace updater_bench;

namespace {

constexpr int Runs = 20;
constexpr std::size_t kFirmwareLength = 16 * 1024;
constexpr std::size_t kBankLength = 6144;

struct Settings {
    std::string fault = "--corrupt";
    std::string percent = "5";
    int parallel = 1;
    std::chrono::seconds limit{300};
};

struct RunResult {
    bool shown_ok = false;    // INIT, FIRMWARE and PROJECT all ended in "OK"
    bool memory_ok = false;   // the device holds both images
    bool shown_true = false;  // every part shown "OK" holds its image
    bool ended = false;       // the updater ended by itself
    unsigned long faults = 0;
    unsigned long frames = 0;
    double seconds = 0;
    std::string last;  // the last status line shown
};

RunResult OneRun(int seed, const Settings& settings) {
    BenchRun run("update-success-" + std::to_string(seed), kFirmwareLength, kBankLength,
                 {settings.fault, settings.percent, "--seed", std::to_string(seed)});
    const auto started = Clock::now();
    run.StartUpdate(true);
    RunResult result;
    result.ended = run.UpdaterProcess().Wait(settings.limit).has_value();
    result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::map<std::string, std::string> last;
    for (const auto& line : run.UpdaterProcess().Lines()) {
        const auto colon = line.find(": ");
        if (colon != std::string::npos) last[line.substr(0, colon)] = line.substr(colon + 2);
        result.last = line;
    }
    result.shown_ok = last["INIT"] == "OK" && last["FIRMWARE"] == "OK" && last["PROJECT"] == "OK";
    result.memory_ok = run.StopDeviceAndCheck();
    result.shown_true = (last["FIRMWARE"] != "OK" || run.HoldsFirmware()) &&
                        (last["PROJECT"] != "OK" || run.HoldsBank());
    result.faults = run.Reported(settings.fault == "--drop" ? "frames dropped" : "replies spoiled");
    result.frames = run.Reported("frames");
    return result;
}

Settings ReadSettings(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--corrupt" || option == "--drop") {
            settings.fault = option;
            settings.percent = value;
        } else if (option == "--parallel") {
            settings.parallel = std::max(1, std::atoi(value.c_str()));
        } else if (option == "--limit") {
            settings.limit = std::chrono::seconds(std::max(1, std::atoi(value.c_str())));
        }
    }
    return settings;
}

}  // namespace

int main(int argc, char** argv) {
    const Settings settings = ReadSettings(argc, argv);
    const bool dropping = settings.fault == "--drop";
    std::printf(
        "Update success rate: %d full updates (%zu-byte firmware, %zu-byte configuration, "
        "both verified), %s %% of %s, %d at a time, each waited for up to %lld s\n",
        Runs, kFirmwareLength, kBankLength, settings.percent.c_str(),
        dropping ? "frames dropped" : "replies spoiled", settings.parallel,
        static_cast<long long>(settings.limit.count()));
    std::vector<RunResult> results(Runs);
    std::atomic<int> next_seed{1};
    std::vector<std::thread> workers;
    for (int w = 0; w < settings.parallel; ++w) {
        workers.emplace_back([&] {
            for (int seed = next_seed++; seed <= Runs; seed = next_seed++) {
                results[seed - 1] = OneRun(seed, settings);
            }
        });
    }
    for (auto& worker : workers) worker.join();

    std::printf("%5s %8s %8s %8s  %s\n", "seed", "frames", dropping ? "dropped" : "spoiled",
                "seconds", "outcome");
    int successes = 0, false_successes = 0, hung = 0;
    for (int seed = 1; seed <= Runs; ++seed) {
        const RunResult& r = results[seed - 1];
        const bool success = r.shown_ok && r.memory_ok;
        successes += success;
        false_successes += !r.shown_true;
        hung += !r.ended;
        std::printf("%5d %8lu %8lu %8.1f  %s%s\n", seed, r.frames, r.faults, r.seconds,
                    success    ? "success"
                    : !r.ended ? "not ended within the limit, last line: "
                               : "failed, last line: ",
                    success ? "" : r.last.c_str());
    }
    std::printf("success rate                %d/%d (%.0f %%)\n", successes, Runs,
                100.0 * successes / Runs);
    std::printf("false successes             %d\n", false_successes);
    std::printf("updaters that did not end   %d\n", hung);
    return false_successes == 0 && hung == 0 ? 0 : 1;
}
