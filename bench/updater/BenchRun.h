#pragma once
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "serial_updater/support/Child.h"

// What both updater benchmarks share: a scratch folder with a firmware image and bank.bin, a
// bootsim device, and the updater started on it with every status line time-stamped.
namespace updater_bench {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

inline const std::string Updater = TESSEL_BIN_DIR "/Ser_4810_Update";
inline const std::string Simulator = TESSEL_BIN_DIR "/bootsim";
inline const std::string Cli = TESSEL_BIN_DIR "/tessel-cli";

// The Windows build's programs, run under Wine in place of the Linux ones (bootsim stays the
// Linux program): the device's terminal becomes a COM port through a link in the Wine prefix's
// dosdevices folder, and every path is handed over as a Z: path.
struct WindowsPrograms {
    std::string Wine;       // the wine program
    fs::path BinDir;        // the Windows build's bin folder
    fs::path DosDevices;    // $WINEPREFIX/dosdevices
    int FirstComPort = 40;  // the COM numbers this run may take in a prefix shared with others
    int LastComPort = 49;
};

inline std::string WindowsPath(const fs::path& path) {
    std::string text = "Z:" + fs::absolute(path).string();
    for (auto& c : text) {
        if (c == '/') c = '\\';
    }
    return text;
}

// A COM port of the Wine prefix that leads to a terminal, removed with this object: the first
// free number of the range (a link that exists belongs to someone else).
class WineComPort {
  public:
    WineComPort(const WindowsPrograms& windows, const std::string& terminal) {
        for (int number = windows.FirstComPort; number <= windows.LastComPort; ++number) {
            fs::path link = windows.DosDevices / ("com" + std::to_string(number));
            std::error_code error;
            fs::create_symlink(terminal, link, error);
            if (!error) {
                link_ = link;
                name_ = "COM" + std::to_string(number);
                return;
            }
        }
    }
    ~WineComPort() {
        std::error_code error;
        if (!link_.empty()) fs::remove(link_, error);
    }
    WineComPort(const WineComPort&) = delete;
    WineComPort& operator=(const WineComPort&) = delete;
    // Empty when every number of the range was taken.
    const std::string& Name() const { return name_; }

  private:
    fs::path link_;
    std::string name_;
};

inline std::string Bytes(std::size_t length, unsigned seed) {
    std::string bytes(length, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<char>(state >> 24);
    }
    return bytes;
}

inline std::string ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct StampedLine {
    double Seconds;  // since the updater was started
    std::string Text;
};

class BenchRun {
  public:
    BenchRun(const std::string& name, std::size_t firmware_length, std::size_t bank_length,
             std::vector<std::string> device_switches)
        : root_(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "bin");
        firmware_ = Bytes(firmware_length, 1);
        bank_ = Bytes(bank_length, 2);
        std::ofstream(Firmware(), std::ios::binary) << firmware_;
        std::ofstream(root_ / "bin" / "bank.bin", std::ios::binary) << bank_;
        std::vector<std::string> command = {Simulator, "--dump", (root_ / "dump").string()};
        command.insert(command.end(), device_switches.begin(), device_switches.end());
        device_ = std::make_unique<updater_test::Child>(
            command, updater_test::ChildOptions{{}, (root_ / "bootsim.err").string()});
        port_ = device_->ReadLine(5s).value_or("");
    }
    ~BenchRun() {
        updater_.reset();
        com_port_.reset();
        device_.reset();
        fs::remove_all(root_);
    }

    std::string Firmware() const { return (root_ / "sim4810.sim").string(); }

    // The next Start runs the Windows build's program under Wine; false when no COM port of the
    // range is free.
    bool UseWindowsPrograms(const WindowsPrograms& windows) {
        windows_ = windows;
        com_port_ = std::make_unique<WineComPort>(windows, port_);
        return !com_port_->Name().empty();
    }

    // Starts the full update (both images, both verifications).
    void StartUpdate(bool autoclose) {
        std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen"};
        if (autoclose) environment.push_back("TESSEL_UPDATER_AUTOCLOSE=1");
        auto command = Program(Updater, "Ser_4810_Update");
        const std::string folder = PathText(root_ / "bin") + (windows_ ? "\\" : "/");
        command.insert(command.end(),
                       {PortName(), "FW", "FR", "PW", "PR", PathText(Firmware()), folder});
        // Wine hands no QT_ variables to a Windows program: it takes the platform from its
        // command line, after the updater's own arguments.
        if (windows_) command.insert(command.end(), {"-platform", "offscreen"});
        started_ = Clock::now();
        updater_ = std::make_unique<updater_test::Child>(
            command, updater_test::ChildOptions{environment, (root_ / "updater.err").string()});
    }

    // Starts the same update with tessel-cli update; its standard output is the result line, its
    // status lines go to a file (standard error is no terminal).
    void StartCliUpdate() {
        auto command = Program(Cli, "tessel-cli");
        command.insert(command.end(),
                       {"update", PortName(), PathText(root_), "--firmware", PathText(Firmware())});
        started_ = Clock::now();
        updater_ = std::make_unique<updater_test::Child>(
            command, updater_test::ChildOptions{{}, (root_ / "updater.err").string()});
    }

    // Collects status lines until `last` is printed or the updater ends; false when it did not
    // come within the time limit.
    bool FollowUntil(const std::string& last, std::chrono::seconds limit) {
        auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            auto line = updater_->ReadLine(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
            if (!line) return false;
            if (!line->empty() && line->back() == '\r') line->pop_back();  // Windows' CR LF
            lines_.push_back({SecondsSinceStart(), *line});
            if (*line == last) return true;
        }
        return false;
    }

    const std::vector<StampedLine>& Lines() const { return lines_; }
    // Seconds since the updater was started.
    double SecondsSinceStart() const {
        return std::chrono::duration<double>(Clock::now() - started_).count();
    }
    std::optional<double> TimeOf(const std::string& text) const {
        for (const auto& line : lines_) {
            if (line.Text == text) return line.Seconds;
        }
        return std::nullopt;
    }
    updater_test::Child& UpdaterProcess() { return *updater_; }

    // Ends the device; true when its memory holds both images (each on its own: HoldsFirmware,
    // HoldsBank).
    bool StopDeviceAndCheck() {
        device_->Terminate(10s);
        std::string region0 = ReadWholeFile(root_ / "dump" / "region0.bin");
        std::string region1 = ReadWholeFile(root_ / "dump" / "region1.bin");
        holds_firmware_ = region0.compare(0, firmware_.size(), firmware_) == 0;
        holds_bank_ = region1.compare(0, bank_.size(), bank_) == 0;
        return holds_firmware_ && holds_bank_;
    }
    bool HoldsFirmware() const { return holds_firmware_; }
    bool HoldsBank() const { return holds_bank_; }
    // A count from bootsim's closing report ("characters received 1234").
    unsigned long Reported(const std::string& what) const {
        std::smatch found;
        std::string report = ReadWholeFile(root_ / "bootsim.err");
        if (!std::regex_search(report, found, std::regex(what + " (\\d+)"))) return 0;
        return std::stoul(found[1]);
    }

  private:
    // The Linux build's program, or the Windows build's NAME.exe under Wine.
    std::vector<std::string> Program(const std::string& linux_program,
                                     const std::string& name) const {
        if (!windows_) return {linux_program};
        return {windows_->Wine, (windows_->BinDir / (name + ".exe")).string()};
    }
    std::string PortName() const { return windows_ ? com_port_->Name() : port_; }
    std::string PathText(const fs::path& path) const {
        return windows_ ? WindowsPath(path) : path.string();
    }

    fs::path root_;
    std::string firmware_;
    std::string bank_;
    std::string port_;
    std::unique_ptr<updater_test::Child> device_;
    std::unique_ptr<updater_test::Child> updater_;
    std::optional<WindowsPrograms> windows_;
    std::unique_ptr<WineComPort> com_port_;
    Clock::time_point started_;
    std::vector<StampedLine> lines_;
    bool holds_firmware_ = false;
    bool holds_bank_ = false;
};

}  // namespace updater_bench
