// What the end-to-end tests of tessel-cli update, read and verify share: the program against
// bootsim on a pseudo-terminal, a configuration folder and a firmware image in a folder of the
// test's own.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "serial_updater/support/DeviceStandIn.h"

namespace cli_test {

using namespace std::chrono_literals;
using namespace updater_test;
namespace fs = std::filesystem;

inline const std::string Program = TESSEL_BIN_DIR "/tessel-cli";
inline const std::string Simulator = TESSEL_BIN_DIR "/bootsim";
// Only keeps a hanging update from hanging the suite; the longest case (a device that stops
// during a read-back) ends in about 10 s.
inline constexpr auto kRunLimit = 90s;
inline void Put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

struct RunResult {
    int status = -1;
    std::string out;  // the result line(s)
    std::string err;  // status lines and reasons
};

class CliUpdate : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        root_ =
            fs::temp_directory_path() / ("cli-update-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        device_.reset();
        fs::remove_all(root_);
    }

    fs::path Conf() const { return root_ / "PROJECTS" / "my plant"; }  // a blank on purpose
    fs::path Firmware() const { return root_ / "fw" / "image.sim"; }
    fs::path Bank() const { return Conf() / "bin" / "bank.bin"; }

    std::string StartDevice(std::vector<std::string> switches = {}) {
        device_.reset();
        device_ = std::make_unique<DeviceStandIn>(Simulator, root_, switches);
        return device_->Port();
    }
    void StopDevice() { ASSERT_EQ(device_->Stop(), 0); }
    std::string Region(int n) const { return device_->Region(n); }
    unsigned long Reported(const std::string& what) const { return device_->Reported(what); }

    std::unique_ptr<Child> Start(const std::vector<std::string>& arguments,
                                 const std::string& program = Program,
                                 const std::vector<std::string>& environment = {}) {
        std::vector<std::string> command = {program, command_};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return std::make_unique<Child>(command, ChildOptions{environment, ErrFile().string()});
    }
    RunResult Finish(Child& cli) {
        auto status = cli.Wait(kRunLimit);
        EXPECT_TRUE(status) << "tessel-cli did not end by itself";
        RunResult result{status.value_or(-1), {}, ReadWholeFile(ErrFile())};
        for (const auto& line : cli.Lines()) result.out += line + "\n";
        return result;
    }
    RunResult Run(const std::vector<std::string>& arguments, const std::string& program = Program,
                  const std::vector<std::string>& environment = {}) {
        return Finish(*Start(arguments, program, environment));
    }
    fs::path ErrFile() const { return root_ / "cli.err"; }

    // Waits until standard error shows `text`; false when it did not come in time.
    bool WaitForErr(const std::string& text) {
        for (auto until = std::chrono::steady_clock::now() + 30s;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms)) {
            if (ReadWholeFile(ErrFile()).find(text) != std::string::npos) return true;
        }
        return false;
    }

    // Waits until the program `pid` holds its lock on `port` (the system lists the locks in
    // /proc/locks: "1: FLOCK  ADVISORY  WRITE PID MAJOR:MINOR:INODE 0 EOF"); false when it did not
    // within 30 s.
    static bool WaitUntilHeld(pid_t pid, const std::string& port) {
        struct stat info {};
        if (::stat(port.c_str(), &info) != 0) return false;
        const std::string inode = ":" + std::to_string(info.st_ino);
        for (auto until = std::chrono::steady_clock::now() + 30s;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(5ms)) {
            std::ifstream locks("/proc/locks");
            for (std::string line; std::getline(locks, line);) {
                std::istringstream fields(line);
                std::string number, kind, mode, access, holder, file;
                fields >> number >> kind >> mode >> access >> holder >> file;
                if (kind == "FLOCK" && holder == std::to_string(pid) && file.ends_with(inode))
                    return true;
            }
        }
        return false;
    }

    std::vector<fs::path> Leftovers() const { return ReadBackLeftovers(root_); }

    // An ordinary user (nobody) for the runs that must not have root's rights: a test running as
    // root with setpriv can take that part.
    static constexpr uid_t kOrdinaryUser = 65534;
    static bool CanRunAsOrdinaryUser() { return ::geteuid() == 0 && fs::exists(kSetpriv); }
    // tessel-cli update as the ordinary user on `port` (opened up to everybody first), with a
    // TMPDIR of its own: OrdinaryUsersTmp().
    RunResult RunAsOrdinaryUser(const std::string& port,
                                const std::vector<std::string>& arguments) {
        fs::create_directories(OrdinaryUsersTmp());
        EXPECT_EQ(::chown(OrdinaryUsersTmp().c_str(), kOrdinaryUser, kOrdinaryUser), 0);
        EXPECT_EQ(::chmod(port.c_str(), 0666), 0);
        std::vector<std::string> command = {
            kSetpriv, "--reuid=65534", "--regid=65534", "--clear-groups", Program, "update", port};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return Finish(*std::make_unique<Child>(
            command, ChildOptions{{"TMPDIR=" + OrdinaryUsersTmp().string()}, ErrFile().string()}));
    }
    fs::path OrdinaryUsersTmp() const { return root_ / "tmp"; }
    static inline const std::string kSetpriv = "/usr/bin/setpriv";

    fs::path root_;
    std::unique_ptr<DeviceStandIn> device_;
    std::string command_ = "update";  // the tessel-cli command that Start runs
};

}  // namespace cli_test
