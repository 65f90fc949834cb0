// Update speed: the updater against bootsim at the emulated line rate, with a full 128 KiB
// firmware and a 6144-byte configuration, both verified. The figures and their definitions:
//   pure line time   all characters that cross the line, both ways (bootsim counts them), at
//                    11520 characters/s (115200 bit/s, 10 bits a character)
//   fixed waits      the waits that the update sequence makes by design: 0.3 s before it starts,
//                    1.2 s for the boot loader after the port opens, 0.05 s after asking for the
//                    protection word, and 0.5 s four times (after INIT OK, after each write,
//                    before the configuration)
//   updater's run    from starting the program to its end (it closes itself after the sequence)
//   transfer time    the updater's run minus the fixed waits
// and the two ratios: transfer time / pure line time, and updater's run / pure line time.

#include <cstdio>

#include "BenchRun.h"

using namespace updater_bench;

int main() {
    constexpr double Characters_Per_Second = 11520;
    constexpr double Fixed_Waits = 0.3 + 1.2 + 0.05 + 4 * 0.5;

    Bench_Run run("updater-speed", 128 * 1024, 6144, {"--line-rate"});
    run.Start_Update(true);
    if (!run.Follow_Until("PROJECT: OK", 300s)) {
        std::printf("the update did not end with PROJECT: OK\n");
        for (const auto& line : run.Lines())
            std::printf("  %8.3f s  %s\n", line.Seconds, line.Text.c_str());
        return 1;
    }
    bool ended = run.Updater_Process().Wait(30s).has_value();
    double whole_run = run.Seconds_Since_Start();
    bool memory_ok = run.Stop_Device_And_Check();

    double characters =
        static_cast<double>(run.Reported("characters received") + run.Reported("characters sent"));
    double line_time = characters / Characters_Per_Second;
    double transfer = whole_run - Fixed_Waits;

    std::printf(
        "Update speed (128 KiB firmware + 6144-byte configuration, both verified, 115200 bit/s)\n");
    for (const auto& line : run.Lines())
        std::printf("  %8.3f s  %s\n", line.Seconds, line.Text.c_str());
    std::printf("characters both ways        %.0f (frames %lu)\n", characters,
                run.Reported("frames"));
    std::printf("pure line time              %.2f s (characters both ways / 11520 per second)\n",
                line_time);
    std::printf("fixed waits                 %.2f s (0.3 + 1.2 + 0.05 + 4 x 0.5)\n", Fixed_Waits);
    std::printf("updater's run               %.2f s (program start to its end%s)\n", whole_run,
                ended ? "" : "; it did NOT end by itself");
    std::printf("transfer time               %.2f s (updater's run - fixed waits)\n", transfer);
    std::printf("transfer / pure line time   %.3f\n", transfer / line_time);
    std::printf("run / pure line time        %.3f\n", whole_run / line_time);
    std::printf("device memory equals images %s\n", memory_ok ? "yes" : "NO");
    return memory_ok && ended ? 0 : 1;
}
