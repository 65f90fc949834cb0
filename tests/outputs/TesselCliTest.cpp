#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "outputs/GsdText.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace tessel::outputs {
namespace {

using namespace tessel::outputs::testing;
using tessel::testing::ReadFile;
using tessel::testing::TempDir;

const std::filesystem::path kCli = std::filesystem::path(TESSEL_BIN_DIR) / "tessel-cli";

struct Result {
    int exitCode = -1;
    std::string out, err;
};

// Runs a program with an argument vector (no shell), collecting its two output streams.
Result RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args) {
    TempDir io;
    const auto outFile = io / "out", errFile = io / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT, 0644);
    std::vector<std::string> argvText{program.string()};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    Result r;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    r.out = ReadFile(outFile);
    r.err = ReadFile(errFile);
    return r;
}

Result Cli(const std::vector<std::string>& args) {
    return RunProgram(kCli, args);
}

TEST(TesselCli, UsageErrorsExitWith2) {
    const std::vector<std::string> cases[] = {
        {},
        {"frobnicate"},
        {"bank"},
        {"gsd", "dir"},
        {"bank", "a", "b"},
        {"gsd", "a", "b", "c"},
        {"--help", "bank"},
    };
    for (const auto& args : cases) {
        const Result r = Cli(args);
        EXPECT_EQ(r.exitCode, 2) << ::testing::PrintToString(args);
        EXPECT_NE(r.err.find("usage: tessel-cli"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    const Result help = Cli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("tessel-cli bank DIR"), std::string::npos);
    EXPECT_NE(help.out.find("tessel-cli gsd DIR FILE"), std::string::npos);
}

TEST(TesselCli, BankWritesTheImageAndCreatesBin) {
    const Project gen1(ParGenXml({{"Device_Type", "1"}}), SdoXml("", ""));
    const Project gen0(ParGenXml(), std::nullopt);
    struct Case {
        const Project& project;
        int generation;
        std::size_t bytes;
    } cases[] = {{gen1, 1, 6144}, {gen0, 0, 28}};
    for (const auto& c : cases) {
        const auto dir = platform::PathToUtf8(c.project.dir.path());
        const auto bank = platform::PathToUtf8(c.project.dir / "bin" / "bank.bin");
        const Result r = Cli({"bank", dir});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "generation " + std::to_string(c.generation) + ", " +
                             std::to_string(c.bytes) + " bytes, " + bank + "\n");
        EXPECT_EQ(ReadFile(bank).size(), c.bytes);
    }
    EXPECT_EQ(ReadFile(gen0.dir / "bin" / "bank.bin").substr(0, 8),
              std::string("\x08\0\0\0\x1C\0\0\0", 8));
}

TEST(TesselCli, BankFailureExitsWith1AndKeepsTheOldImage) {
    const Project project(ParGenXml(), std::nullopt);
    const std::string dir = platform::PathToUtf8(project.dir.path());
    ASSERT_EQ(Cli({"bank", dir}).exitCode, 0);
    const std::string old = ReadFile(project.dir / "bin" / "bank.bin");

    project.dir.Write("ParGen.xml", ParGenXml({{"TCP_GA_1", "abc"}}));
    Result r = Cli({"bank", dir});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Value \"abc\" of TCP_GA_1 in ParGen.xml is not an integer.\n");
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(ReadFile(project.dir / "bin" / "bank.bin"), old);

    project.dir.Write("ParGen.xml", ParGenXml());
    project.dir.Write("sdo.xml", "<COBID><ProfiBUS_IN/></COBID>");
    r = Cli({"bank", dir});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("ProfiBUS_OUT"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(project.dir / "bin" / "bank.bin"), old);

    EXPECT_EQ(Cli({"bank", dir + "/missing"}).exitCode, 1);
}

TEST(TesselCli, GsdWritesTheFileWithMakerSettingsBesideTheProgram) {
    // A copy of the program in a folder of its own, with a Maker.xml beside it.
    TempDir install;
    const auto cli = install / "tessel-cli";
    std::filesystem::copy_file(kCli, cli);
    install.Write("Maker.xml", "<Maker><GSD_Company>Beside Company</GSD_Company></Maker>");
    const Project project(ParGenXml({{"Profi_NB_IN", "100"}}), std::nullopt);
    const std::string dir = platform::PathToUtf8(project.dir.path());
    const std::string target = platform::PathToUtf8(project.dir / "gateway");

    project.dir.Write("gateway.gsd", "old");
    const Result r = RunProgram(cli, {"gsd", dir, target});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, target + ".gsd\n");
    platform::MakerSettings maker;
    maker.gsdCompany = "Beside Company";
    EXPECT_EQ(ReadFile(target + ".gsd"), GsdText({244, 100}, maker));
}

TEST(TesselCli, GsdFailuresExitWith1) {
    const Project none(std::nullopt, std::nullopt);
    Result r = Cli(
        {"gsd", platform::PathToUtf8(none.dir.path()), platform::PathToUtf8(none.dir / "x.gsd")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "Error! Please set the Set Communication Parameter before to create the GSD file\n");
    EXPECT_FALSE(std::filesystem::exists(none.dir / "x.gsd"));

    const Project project(ParGenXml(), std::nullopt);
    project.dir.Write("plain", "x");
    r = Cli({"gsd", platform::PathToUtf8(project.dir.path()),
             platform::PathToUtf8(project.dir / "plain" / "x.gsd")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("plain/x.gsd"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tessel::outputs
