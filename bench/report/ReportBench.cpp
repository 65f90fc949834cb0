// Whole-process time of `tessel-cli report` for a full register map (244 rows in each table):
// start, reading the configuration, compiling the image, the check, laying out and writing the
// file, exit. Runs the program as a user would (its own process, no shell) and prints, for PDF
// and HTML, the wall time from start to exit and the processor time the process used (user +
// system, from the kernel's accounting of the child). Goal: under 300 ms wall time.
//
// It also counts how often one report opens the project files (ParGen.xml and sdo.xml), as the
// kernel sees the opens (inotify on the configuration folder). Goal: each file once.
//
// Usage: report_bench [TESSEL-CLI], to measure another build's tessel-cli.
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/ChildRun.h"
#include "project/ParGenFile.h"
#include "project/SdoFile.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 20;
constexpr double kGoalMs = 300.0;
std::string cli = TESSEL_BIN_DIR "/tessel-cli";

struct Run {
    double wallMs = 0, cpuMs = 0;
    bool ok = false;
};

// Runs tessel-cli with its output streams closed to /dev/null.
Run Once(const std::vector<std::string>& args) {
    const bench::ChildRun run = bench::RunChild(cli, args);
    return {run.wallMs, run.cpuMs, run.exitCode == 0};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A generation-1 configuration with 244 rows in each table, each with a mnemonic. 244 registers
// need 488 bytes of 245, so every byte carries two registers' halves, as any full map must.
void WriteFullConfiguration(const fs::path& dir) {
    fs::create_directories(dir);
    tessel::project::ParGenFields fields;
    fields.Device_Type = "1";
    tessel::project::WriteParGen(dir / "ParGen.xml", fields);
    tessel::project::SdoMap map;
    for (int i = 0; i < static_cast<int>(tessel::project::kTableRows); ++i) {
        const std::string high = std::to_string(i), low = std::to_string((i + 122) % 245);
        map.in.push_back({std::to_string(1000 + i), high, low, "Input register " + high});
        map.out.push_back({std::to_string(3000 + i), high, low, "Output register " + high});
    }
    tessel::project::WriteSdo(dir / "sdo.xml", map);
}

bool Measure(const char* form, const std::vector<std::string>& args, const fs::path& output) {
    std::vector<double> wall, cpu;
    Once(args);  // the first run warms the file cache; it is not counted
    for (int round = 0; round < kRounds; ++round) {
        const Run run = Once(args);
        if (!run.ok) {
            std::fprintf(stderr, "tessel-cli %s failed\n", args[0].c_str());
            return false;
        }
        wall.push_back(run.wallMs);
        cpu.push_back(run.cpuMs);
    }
    std::sort(wall.begin(), wall.end());
    std::printf(
        "%-34s wall median %6.1f ms  min %6.1f  max %6.1f   cpu median %6.1f ms   %7zu bytes\n",
        form, Median(wall), wall.front(), wall.back(), Median(cpu),
        static_cast<std::size_t>(fs::file_size(output)));
    return true;
}

// Opens of ParGen.xml and sdo.xml during one run of tessel-cli with `args`.
struct Opens {
    int parGen = 0, sdo = 0;
};
Opens CountOpens(const fs::path& config, const std::vector<std::string>& args) {
    Opens opens;
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The closes are watched too: the kernel merges an event into an identical one just before
    // it, so two opens in a row would count as one.
    if (watch < 0 || ::inotify_add_watch(watch, config.c_str(), IN_OPEN | IN_CLOSE) < 0) {
        return opens;
    }
    Once(args);
    // Each event is a header and the file's name, padded.
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            const std::string name = event->len > 0 ? event->name : "";
            const bool open = (event->mask & IN_OPEN) != 0;
            opens.parGen += open && name == "ParGen.xml";
            opens.sdo += open && name == "sdo.xml";
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    return opens;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) cli = argv[1];
    const fs::path root =
        fs::temp_directory_path() / ("tessel-report-bench-" + std::to_string(::getpid()));
    const fs::path config = root / "Full";
    WriteFullConfiguration(config);
    const fs::path pdf = root / "report.pdf", html = root / "report.html";
    std::printf(
        "tessel-cli report, 2 x %zu register rows, %d runs each (goal: under %.0f ms wall)\n",
        tessel::project::kTableRows, kRounds, kGoalMs);
    const Opens opens = CountOpens(config, {"report", config.string(), pdf.string()});
    std::printf(
        "project file opens per report: %d (ParGen.xml %d, sdo.xml %d; goal: 2, each file once)\n",
        opens.parGen + opens.sdo, opens.parGen, opens.sdo);
    bool ok = Measure("PDF", {"report", config.string(), pdf.string()}, pdf);
    ok = ok && Measure("HTML", {"report", config.string(), html.string()}, html);
    // For comparison: the same process start for a command that does no work.
    std::vector<double> help;
    for (int round = 0; round < kRounds; ++round) help.push_back(Once({"--help"}).wallMs);
    std::printf("%-34s wall median %6.1f ms\n", "tessel-cli --help (process start)", Median(help));
    std::error_code ec;
    fs::remove_all(root, ec);
    return ok ? 0 : 1;
}
