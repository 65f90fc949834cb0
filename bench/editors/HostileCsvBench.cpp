// What a hostile register map CSV file of the largest size accepted (16 MiB) costs `tessel-cli
// map import`: files of nothing but empty lines or separators, with and without a header line in
// front. For each file it prints the whole process's wall time from start to exit, its processor
// time and its peak resident memory (the kernel's accounting of the child), the median of a few
// runs, and the exit status (1: refused; 0: imported, a header-only file with --allow-empty).
// Goal: each such file refused or imported in well under a second and under 100 MB.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/ChildRun.h"
#include "project/RegisterMapTransfer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 5;
const std::string kCli = TESSEL_BIN_DIR "/tessel-cli";
const std::string kHeader = "table,address,profibus_high,profibus_low,mnemonic\r\n";

// Writes `head`, then `filler` repeated up to the size limit of a map file. The text is built
// in pieces, so this process stays small: a child started from it counts this process's memory
// at the start into its own peak.
std::size_t WriteFilled(const fs::path& file, const std::string& head, const std::string& filler) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << head;
    std::size_t size = head.size();
    std::string piece;
    while (piece.size() + filler.size() <= 64 * 1024) piece += filler;
    while (size + piece.size() <= tessel::project::kMaxMapCsvBytes) {
        out << piece;
        size += piece.size();
    }
    for (; size + filler.size() <= tessel::project::kMaxMapCsvBytes; size += filler.size())
        out << filler;
    return size;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    const fs::path root =
        fs::temp_directory_path() / ("tessel-hostile-csv-bench-" + std::to_string(::getpid()));
    fs::create_directories(root / "config");
    const struct {
        const char* what;
        std::string head, filler;
    } files[] = {
        {"empty lines", "", "\n"},
        {"commas, one line", "", ","},
        {"header, then empty lines", kHeader, "\r\n"},
        {"header, then lines of commas", kHeader, ",,,,,,,,,,,,,,\r\n"},
        {"header, then one line of commas", kHeader, ","},
        {"header, then semicolons (comma file)", kHeader, ";"},
    };
    std::printf(
        "tessel-cli map import of 16 MiB files, median of %d runs (goal: well under "
        "1000 ms and 100 MB)\n",
        kRounds);
    for (const auto& file : files) {
        const fs::path csv = root / "map.csv";
        const std::size_t size = WriteFilled(csv, file.head, file.filler);
        std::vector<double> wall, cpu, peak;
        int exitCode = -1;
        for (int round = 0; round < kRounds; ++round) {
            const bench::ChildRun run = bench::RunChild(
                kCli, {"map", "import", "--allow-empty", (root / "config").string(), csv.string()});
            wall.push_back(run.wallMs);
            cpu.push_back(run.cpuMs);
            peak.push_back(static_cast<double>(run.peakKiB) / 1024.0);
            exitCode = run.exitCode;
        }
        std::printf("%-38s %9zu bytes  exit %d  wall %7.1f ms  cpu %7.1f ms  peak %6.1f MiB\n",
                    file.what, size, exitCode, Median(wall), Median(cpu), Median(peak));
    }
    const bench::ChildRun idle = bench::RunChild(kCli, {"--help"});
    std::printf("%-38s %9s        exit %d  wall %7.1f ms  cpu %7.1f ms  peak %6.1f MiB\n",
                "for comparison: tessel-cli --help", "", idle.exitCode, idle.wallMs, idle.cpuMs,
                static_cast<double>(idle.peakKiB) / 1024.0);
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
