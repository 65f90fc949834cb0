// Update speed: the updater against bootsim at the emulated line rate, with a full 128 KiB
// firmware and a 6144-byte configuration, both verified. Prints the sequence's time, the line-time
// lower bound (all characters each way at 11520 characters/s plus the sequence's fixed waits) and
// their ratio.

#include <cstdio>

#include "BenchRun.h"

using namespace updater_bench;

int main() {
    constexpr double Characters_Per_Second = 11520;
    // Waits of the sequence after its first status line: 1200 ms for the boot loader, 50 ms for
    // the protection reply, 500 ms after INIT OK, after each write and before the configuration.
    constexpr double Fixed_Waits = 1.200 + 0.050 + 4 * 0.500;
    // The protection read (15 characters out, 258 back) runs inside its 50 ms wait.
    constexpr double Protection_Exchange = 15 + 258;

    Bench_Run run("updater-speed", 128 * 1024, 6144, {"--line-rate"});
    run.Start_Update(true);
    if (!run.Follow_Until("PROJECT: OK", 300s)) {
        std::printf("the update did not end with PROJECT: OK\n");
        for (const auto& line : run.Lines())
            std::printf("  %8.3f s  %s\n", line.Seconds, line.Text.c_str());
        return 1;
    }
    run.Updater_Process().Wait(30s);
    bool memory_ok = run.Stop_Device_And_Check();

    double begin = run.Time_Of("INIT: Waiting...").value_or(0);
    double end = run.Time_Of("PROJECT: OK").value_or(0);
    double total = end - begin;
    double characters =
        static_cast<double>(run.Reported("characters received") + run.Reported("characters sent"));
    double bound = (characters - Protection_Exchange) / Characters_Per_Second + Fixed_Waits;

    std::printf(
        "Update speed (128 KiB firmware + 6144-byte configuration, both verified, 115200 bit/s)\n");
    for (const auto& line : run.Lines())
        std::printf("  %8.3f s  %s\n", line.Seconds, line.Text.c_str());
    std::printf("characters on the line      %.0f (frames %lu)\n", characters,
                run.Reported("frames"));
    std::printf("sequence time               %.2f s (program start to end: %.2f s)\n", total, end);
    std::printf("line-time lower bound       %.2f s (%.2f s of characters + %.2f s fixed waits)\n",
                bound, bound - Fixed_Waits, Fixed_Waits);
    std::printf("ratio                       %.3f\n", total / bound);
    std::printf("device memory equals images %s\n", memory_ok ? "yes" : "NO");
    return memory_ok ? 0 : 1;
}
