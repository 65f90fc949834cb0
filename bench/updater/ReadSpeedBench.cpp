// Read-back speed: tessel-cli read of a full register map (generation 0, 244 rows in each table)
// and tessel-cli verify of that configuration with a 128 KiB firmware image, each against its own
// bootsim at the emulated line rate, with the images in the device's memory (--load). The
// figures and their definitions:
//   run              from starting tessel-cli to its end
//   device check     the run of the same command against a device whose protection word refuses
//                    it: the start, the boot loader's start wait and the protection read, which
//                    every run holds before its first block
//   transfer time    run - device check: the blocks read and what the command does with them
//   line time        the characters that cross the line for the blocks (both ways, as bootsim
//                    counts them, less those of the device check) at 11520 characters/s (115200
//                    bit/s, 10 bits a character)
// and the ratio transfer time / line time.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <tuple>

#include "BenchRun.h"
#include "support/RandomConfiguration.h"

using namespace updater_bench;

namespace {

constexpr double kCharactersPerSecond = 11520;
constexpr int kRuns = 5;

struct Measured {
    int status = -1;
    double run = 0;
    unsigned long characters = 0;
};

// One command against a bootsim of its own that starts with `load` in its memory.
Measured RunAgainstDevice(const fs::path& load, const std::vector<std::string>& command,
                          std::vector<std::string> deviceSwitches, const fs::path& scratch) {
    deviceSwitches.insert(deviceSwitches.begin(),
                          {Simulator, "--line-rate", "--load", load.string()});
    const fs::path report = scratch / "bootsim.err";
    Measured m;
    {
        updater_test::Child device(deviceSwitches, {{}, report.string()});
        const std::string port = device.ReadLine(5s).value_or("");
        std::vector<std::string> args = {Cli, command[0], port};
        args.insert(args.end(), command.begin() + 1, command.end());
        const auto started = Clock::now();
        updater_test::Child cli(args, {{}, (scratch / "cli.err").string()});
        m.status = cli.Wait(300s).value_or(-1);
        m.run = std::chrono::duration<double>(Clock::now() - started).count();
        device.Terminate(10s);
    }
    const std::string text = ReadWholeFile(report);
    for (const char* what : {"characters received ", "characters sent "}) {
        const auto at = text.find(what);
        if (at != std::string::npos)
            m.characters += std::stoul(text.substr(at + std::strlen(what)));
    }
    return m;
}

// The run of median length (the characters do not change from run to run).
Measured Median(std::vector<Measured> runs) {
    std::sort(runs.begin(), runs.end(),
              [](const Measured& a, const Measured& b) { return a.run < b.run; });
    return runs[runs.size() / 2];
}

void Print(const char* name, const Measured& whole, const Measured& check, int expected) {
    const double transfer = whole.run - check.run;
    const double line =
        static_cast<double>(whole.characters - check.characters) / kCharactersPerSecond;
    std::printf("%s\n", name);
    std::printf("  run                        %.2f s (start to end)\n", whole.run);
    std::printf("  device check               %.2f s (start, boot loader wait, protection read)\n",
                check.run);
    std::printf("  transfer time              %.2f s (run - device check)\n", transfer);
    std::printf("  line time                  %.2f s (%lu characters both ways / 11520 per s)\n",
                line, whole.characters - check.characters);
    std::printf("  transfer / line time       %.3f\n", transfer / line);
    std::printf("  exit status                %d (expected %d)\n", whole.status, expected);
}

}  // namespace

int main() {
    const fs::path root = fs::temp_directory_path() / ("read-speed-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path plant = root / "plant", load = root / "load";
    fs::create_directories(plant);
    fs::create_directories(load);

    tessel::testing::ConfigurationMaker maker(25);
    tessel::testing::RandomConfiguration config = maker.Make(0);
    config.parGen->Profi_NB_IN = config.parGen->Profi_NB_OUT = "244";
    config.sdo->in = maker.Rows(244, 243);
    config.sdo->out = maker.Rows(244, 243);
    config.sdo->inTotal = config.sdo->outTotal = 244;
    config.WriteTo(plant);
    updater_test::Child bank({Cli, "bank", plant.string()}, {});
    if (bank.Wait(60s) != 0) {
        std::printf("tessel-cli bank failed on the full map\n");
        return 1;
    }
    fs::copy_file(plant / "bin" / "bank.bin", load / "region1.bin");
    const std::string firmware = Bytes(128 * 1024, 1);
    std::ofstream(load / "region0.bin", std::ios::binary) << firmware;
    std::ofstream(root / "sim4810.sim", std::ios::binary) << firmware;

    std::printf(
        "Read-back speed at 115200 bit/s, full map: %ju bytes of image; median of %d runs\n",
        static_cast<std::uintmax_t>(fs::file_size(load / "region1.bin")), kRuns);
    const std::vector<std::string> read = {"read", (root / "read").string(), "--quiet"};
    const std::vector<std::string> verify = {"verify", plant.string(), "--quiet"};
    std::vector<std::string> verifyAll = verify;
    verifyAll.insert(verifyAll.end(), {"--firmware", (root / "sim4810.sim").string()});
    bool ok = true;
    for (const auto& [name, command, runs] :
         {std::tuple{"tessel-cli read (the folder written)", read, kRuns},
          std::tuple{"tessel-cli verify (the configuration image only)", verify, kRuns},
          std::tuple{"tessel-cli verify --firmware (128 KiB firmware and the image)", verifyAll,
                     1}}) {
        std::vector<Measured> whole, check;
        for (int i = 0; i < runs; ++i) {
            fs::remove_all(root / "read");
            check.push_back(RunAgainstDevice(load, command, {"--protection", "1"}, root));
            whole.push_back(RunAgainstDevice(load, command, {}, root));
            ok = ok && whole.back().status == 0 && check.back().status == 3;
        }
        Print(name, Median(whole), Median(check), 0);
    }
    fs::remove_all(root);
    return ok ? 0 : 1;
}
