// Provisioning speed: tessel-cli provision of N devices at once (default 32), each on a bootsim of
// its own at the emulated line rate, against the same command with one device. Every device gets
// a 128 KiB firmware and a 6144-byte generation-1 configuration with an address of its own, both
// read back and compared; each device starts erased, so every line reads its device's first block,
// finds another image and updates it. The figures and their definitions:
//   one device      wall time of `tessel-cli provision` from its start to its end, manifest of
//                   one line
//   N devices       the same with a manifest of N lines, one per bootsim
//   ratio           N devices / one device: what the N-th device costs over the first; 1.00 is
//                   devices that do not slow each other down at all
// Each run also says whether it ended with exit 0 and every line "verified".
//
// Usage: provision_speed_bench [--devices N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "BenchRun.h"
#include "project/ParGenFile.h"

using namespace updater_bench;

namespace {

constexpr std::size_t kFirmwareLength = 128 * 1024;

struct Measured {
    double run = 0;
    bool ok = false;
};

// A template configuration with the dialog's defaults, generation 1, and an empty map.
void MakeTemplate(const fs::path& dir) {
    fs::create_directories(dir);
    tessel::project::ParGenFields fields;
    fields.Device_Type = "1";
    tessel::project::WriteParGen(dir / "ParGen.xml", fields);
    std::ofstream(dir / "sdo.xml") << "<COBID><ProfiBUS_IN/><ProfiBUS_OUT/></COBID>";
}

// Provisions `count` fresh devices with one manifest.
Measured Provision(const fs::path& scratch, std::size_t count) {
    const fs::path run = scratch / ("run-" + std::to_string(count));
    fs::create_directories(run);
    std::vector<std::unique_ptr<updater_test::Child>> devices;
    std::string manifest = "port,name,template,ip\n";
    for (std::size_t i = 0; i < count; ++i) {
        devices.push_back(std::make_unique<updater_test::Child>(
            std::vector<std::string>{Simulator, "--line-rate"},
            updater_test::ChildOptions{
                {}, (run / ("bootsim-" + std::to_string(i) + ".err")).string()}));
        const std::string port = devices.back()->ReadLine(5s).value_or("");
        manifest += port + ",device-" + std::to_string(i) + ",../template,10.0." +
                    std::to_string(i / 250) + "." + std::to_string(i % 250 + 1) + "\n";
    }
    std::ofstream(run / "manifest.csv") << manifest;
    const auto started = Clock::now();
    updater_test::Child cli(
        {Cli, "provision", (run / "manifest.csv").string(), "--out", (run / "out").string(),
         "--firmware", (scratch / "firmware.sim").string()},
        {{"TESSEL_AUDIT_LOG=" + (run / "audit.jsonl").string()}, (run / "cli.err").string()});
    const int status = cli.Wait(900s).value_or(-1);
    Measured m;
    m.run = std::chrono::duration<double>(Clock::now() - started).count();
    std::size_t verified = 0;
    for (const std::string& line : cli.Lines())
        verified += line.find(": verified, ") != std::string::npos;
    m.ok = status == 0 && verified == count;
    if (!m.ok) {
        std::printf("  run of %zu: exit %d, %zu verified\n", count, status, verified);
        for (const std::string& line : cli.Lines()) std::printf("  %s\n", line.c_str());
    }
    for (auto& device : devices) device->Terminate(10s);
    return m;
}

std::string LoadAverage() {
    std::string one, five, fifteen;
    std::ifstream("/proc/loadavg") >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t count = 32;
    if (argc == 3 && std::strcmp(argv[1], "--devices") == 0) {
        count = static_cast<std::size_t>(std::strtoul(argv[2], nullptr, 10));
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: provision_speed_bench [--devices N]\n");
        return 2;
    }
    if (count < 1) return 2;
    const fs::path scratch =
        fs::temp_directory_path() / ("provision-speed-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    MakeTemplate(scratch / "template");
    std::ofstream(scratch / "firmware.sim", std::ios::binary) << Bytes(kFirmwareLength, 7);

    std::printf(
        "Provisioning speed (128 KiB firmware + 6144-byte configuration per device, both "
        "verified, 115200 bit/s, a bootsim per device)\n");
    const std::string load_before = LoadAverage();
    const Measured one = Provision(scratch, 1);
    const Measured many = Provision(scratch, count);
    std::printf("load average (1, 5, 15 minutes) before %s, after %s\n", load_before.c_str(),
                LoadAverage().c_str());
    std::printf("  one device                  %.2f s (provision's start to its end)\n", one.run);
    std::printf("  %zu devices                  %.2f s\n", count, many.run);
    std::printf("  ratio                       %.3f (%zu devices / one device)\n",
                many.run / one.run, count);
    std::printf("  exit 0, every line verified: %s\n", one.ok && many.ok ? "yes" : "NO");
    fs::remove_all(scratch);
    return one.ok && many.ok ? 0 : 1;
}
