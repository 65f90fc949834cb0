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
//
// Usage: updater_speed_bench [--windows BIN_DIR]
//   --windows BIN_DIR  the Windows build's Ser_4810_Update.exe and tessel-cli.exe from BIN_DIR
//                      under Wine (wine from PATH, WINEPREFIX and WINEPATH as scripts/windows
//                      sets them; scripts/windows speed runs it so), each on a COM port of the
//                      prefix linked to bootsim's terminal. The run includes Wine's start of
//                      the program; one untimed start of tessel-cli.exe goes first, so that the
//                      wineserver runs and the libraries are read.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BenchRun.h"
#include "bench/support/FindProgram.h"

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

std::optional<WindowsPrograms> WindowsProgramsIn(const fs::path& bin_dir) {
    WindowsPrograms windows;
    windows.Wine = bench::FindOnPath("wine");
    windows.BinDir = fs::absolute(bin_dir);
    const char* prefix = std::getenv("WINEPREFIX");
    const char* home = std::getenv("HOME");
    windows.DosDevices =
        fs::path(prefix ? prefix : std::string(home ? home : "") + "/.wine") / "dosdevices";
    if (windows.Wine.empty() || !fs::is_directory(windows.DosDevices) ||
        !fs::exists(windows.BinDir / "tessel-cli.exe")) {
        std::fprintf(stderr,
                     "updater_speed_bench: needs wine on PATH, a Wine prefix (WINEPREFIX) and "
                     "tessel-cli.exe in %s\n",
                     windows.BinDir.c_str());
        return std::nullopt;
    }
    // Untimed: starts the wineserver when none runs and reads the libraries once.
    updater_test::Child warm(
        {windows.Wine, (windows.BinDir / "tessel-cli.exe").string(), "--version"}, {});
    warm.Wait(120s);
    return windows;
}

// The machine's load average over 1, 5 and 15 minutes: other work moves the figures.
std::string LoadAverage() {
    std::string one, five, fifteen;
    std::ifstream("/proc/loadavg") >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// One run of each front end; false when a COM port could not be linked.
bool Measure(const std::optional<WindowsPrograms>& windows, Measured& window, Measured& command) {
    {
        BenchRun run("updater-speed-window", 128 * 1024, 6144, {"--line-rate"});
        if (windows && !run.UseWindowsPrograms(*windows)) return false;
        run.StartUpdate(true);
        window = Finish(run, kWindowStartWait + kSequenceWaits, true);
    }
    {
        BenchRun run("updater-speed-cli", 128 * 1024, 6144, {"--line-rate"});
        if (windows && !run.UseWindowsPrograms(*windows)) return false;
        run.StartCliUpdate();
        command = Finish(run, kSequenceWaits, false);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<WindowsPrograms> windows;
    if (argc == 3 && std::strcmp(argv[1], "--windows") == 0) {
        windows = WindowsProgramsIn(argv[2]);
        if (!windows) return 2;
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: updater_speed_bench [--windows BIN_DIR]\n");
        return 2;
    }
    std::printf(
        "Update speed (128 KiB firmware + 6144-byte configuration, both verified, 115200 "
        "bit/s)%s\n",
        windows ? ", the Windows programs under Wine" : "");
    const std::string load_before = LoadAverage();
    Measured window;
    Measured command;
    if (!Measure(windows, window, command)) {
        std::fprintf(stderr, "updater_speed_bench: no free COM port in the Wine prefix\n");
        return 1;
    }
    std::printf("load average (1, 5, 15 minutes) before %s, after %s\n", load_before.c_str(),
                LoadAverage().c_str());
    Print(
        windows ? "Ser_4810_Update.exe (window, offscreen)" : "Ser_4810_Update (window, offscreen)",
        window);
    Print(windows ? "tessel-cli.exe update" : "tessel-cli update", command);
    std::printf("tessel-cli run / window run   %.3f\n", command.run / window.run);
    return window.ok && command.ok ? 0 : 1;
}
