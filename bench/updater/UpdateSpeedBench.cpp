// Update speed: the updater window and tessel-cli update, one after the other, each against its
// own bootsim at the emulated line rate, with a full 128 KiB firmware and a 6144-byte
// configuration, both verified. The figures and their definitions, for each front end:
//   pure line time   all characters that cross the line, both ways (bootsim counts them), at
//                    11520 characters/s (115200 bit/s, 10 bits a character)
//   fixed waits      the waits that the update sequence makes by design: 1.2 s for the boot
//                    loader after the port opens, 0.05 s after asking for the protection word,
//                    and 0.5 s four times (after INIT OK, after each write, before the
//                    configuration); the window waits 0.3 s more before it starts
//   run              from starting the program to its end (the window closes itself after the
//                    sequence; tessel-cli ends with it)
//   transfer time    the run minus the fixed waits
// and the two ratios: transfer time / pure line time, and run / pure line time; last, the
// command's run over the window's.

#include <cstdio>

#include "BenchRun.h"

using namespace updater_bench;

namespace {

constexpr double kCharactersPerSecond = 11520;
constexpr double kSequenceWaits = 1.2 + 0.05 + 4 * 0.5;
constexpr double kWindowStartWait = 0.3;

struct Measured {
    bool ok = false;
    double run = 0;
    double line_time = 0;
    double fixed_waits = 0;
};

void Print(const char* name, const Measured& m) {
    double transfer = m.run - m.fixed_waits;
    std::printf("%s\n", name);
    std::printf("  pure line time              %.2f s (characters both ways / 11520 per second)\n",
                m.line_time);
    std::printf("  fixed waits                 %.2f s\n", m.fixed_waits);
    std::printf("  run                         %.2f s (program start to its end)\n", m.run);
    std::printf("  transfer time               %.2f s (run - fixed waits)\n", transfer);
    std::printf("  transfer / pure line time   %.3f\n", transfer / m.line_time);
    std::printf("  run / pure line time        %.3f\n", m.run / m.line_time);
    std::printf("  ended by itself, exit 0, device memory equals images: %s\n",
                m.ok ? "yes" : "NO");
}

Measured Finish(BenchRun& run, double fixed_waits, bool window) {
    Measured m;
    m.fixed_waits = fixed_waits;
    bool shown_ok = !window || run.FollowUntil("PROJECT: OK", 300s);
    auto status = run.UpdaterProcess().Wait(300s);
    m.run = run.SecondsSinceStart();
    bool memory_ok = run.StopDeviceAndCheck();
    double characters =
        static_cast<double>(run.Reported("characters received") + run.Reported("characters sent"));
    m.line_time = characters / kCharactersPerSecond;
    m.ok = shown_ok && status == 0 && memory_ok;
    if (!m.ok) {
        for (const auto& line : run.Lines())
            std::printf("  %8.3f s  %s\n", line.Seconds, line.Text.c_str());
    }
    return m;
}

}  // namespace

int main() {
    std::printf(
        "Update speed (128 KiB firmware + 6144-byte configuration, both verified, 115200 bit/s)\n");
    Measured window;
    {
        BenchRun run("updater-speed-window", 128 * 1024, 6144, {"--line-rate"});
        run.StartUpdate(true);
        window = Finish(run, kWindowStartWait + kSequenceWaits, true);
    }
    Print("Ser_4810_Update (window, offscreen)", window);
    Measured command;
    {
        BenchRun run("updater-speed-cli", 128 * 1024, 6144, {"--line-rate"});
        run.StartCliUpdate();
        command = Finish(run, kSequenceWaits, false);
    }
    Print("tessel-cli update", command);
    std::printf("tessel-cli run / window run   %.3f\n", command.run / window.run);
    return window.ok && command.ok ? 0 : 1;
}
