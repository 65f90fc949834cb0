// tessel-cli read and verify against bootsim started with an image in its memory (--load): the
// round trip of random configurations of both generations, the differences verify names, and
// the statuses that the device's faults end with. bootsim answers at once and the boot loader's
// start is not waited for, so each read takes milliseconds.
#include <signal.h>

#include <thread>

#include "CliUpdateFixture.h"
#include "outputs/ConfigImage.h"
#include "project/ParGenFile.h"
#include "project/SdoFile.h"
#include "support/RandomConfiguration.h"

namespace cli_test {
namespace {

using tessel::testing::ConfigurationMaker;
using tessel::testing::RandomConfiguration;

// Loads a configuration image into a simulated device, runs tessel-cli on it and compares files,
// output and exit status with what was loaded. Most tests go through the fixture: StartDeviceWith
// fills the load folder and starts bootsim on it, Cli runs one command, and Bank compiles a folder
// back to an image that can be compared byte for byte. The round trips run in threads and so use a
// folder, device and error file of their own instead of the fixture's. The device's counters are
// read after it has been stopped, and they show that reading and verifying write nothing to it.
const std::string kNoStartWait = "TESSEL_UPDATER_BUDGETS=start=1";

// Bank(dir) here hides the base class's Bank(), which gives a path; this one runs the compiler and
// returns the image's bytes.
class CliRead : public CliUpdate {
  protected:
    // The device holds `region1` at the start of its configuration region.
    std::string StartDeviceWith(const std::string& region1,
                                std::vector<std::string> switches = {}) {
        fs::create_directories(root_ / "load");
        // An image from an earlier device would otherwise be loaded again when `region1` is empty.
        // Other files in the folder, such as region0.bin with the firmware, are left as they are,
        // so a test can put them there beforehand.
        fs::remove(root_ / "load" / "region1.bin");
        if (!region1.empty()) Put(root_ / "load" / "region1.bin", region1);
        // `switches` is a copy, so the caller's list does not grow by --load.
        switches.insert(switches.end(), {"--load", (root_ / "load").string()});
        return StartDevice(switches);
    }
    RunResult Cli(const std::string& command, const std::vector<std::string>& args,
                  std::vector<std::string> environment = {kNoStartWait}) {
        // The command stays set after the call. A test that calls Start directly must set it
        // itself, or it repeats the last one.
        command_ = command;
        return Run(args, Program, environment);
    }
    // Compiles the folder with tessel-cli bank; its bank.bin.
    std::string Bank(const fs::path& dir) {
        // EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns one.
        EXPECT_EQ(Cli("bank", {dir.string()}).status, 0);
        return ReadWholeFile(dir / "bin" / "bank.bin");
    }

  public:
    // The same in this process, where the program itself is not what a test looks at.
    static std::string Compiled(const fs::path& dir) {
        // Static and public so that RoundTrip, a free function running in several threads, can
        // call it without touching the fixture's state.
        tessel::outputs::ConfigImage compiler;
        compiler.CompileBankImage(tessel::project::ReadConfiguration(dir));
        return {compiler.Image().begin(), compiler.Image().end()};
    }

  protected:
    fs::path Read() const { return root_ / "read plant"; }
    // Files that a read may leave beside its folder when it goes wrong.
    std::vector<std::string> Strays() const {
        std::vector<std::string> names;
        // Walks everything below the test's folder, at any depth, so names used by the tests
        // themselves must not match these patterns.
        for (const auto& e : fs::recursive_directory_iterator(root_)) {
            const std::string name = e.path().filename().string();
            if (name.starts_with(".") || name.ends_with(".part") || name.ends_with(".b79") ||
                name.find(".tmp") != std::string::npos)
                names.push_back(name);
        }
        return names;
    }
};

// One setting and one row changed; the lines verify must print for them.
std::vector<std::string> ChangeOneSettingAndOneRow(RandomConfiguration& c) {
    const int port = std::stoi(c.parGen->TCP_PORT);
    // Normally the next port, with 65535 wrapping to 0; 9999 goes to 10001 and so passes over
    // 10000.
    const int changed = port == 9999 ? 10001 : (port + 1) % 65536;
    c.parGen->TCP_PORT = std::to_string(changed);
    std::vector<std::string> lines = {"Modbus TCP port: device " + std::to_string(port) +
                                      ", configuration " + std::to_string(changed)};
    const bool inHasRows = !c.sdo->in.empty();
    // Takes the Read table if it has rows, else the Write table if that has some. With both empty
    // it is the Read table again, and a first row is added below.
    auto& rows = inHasRows || c.sdo->out.empty() ? c.sdo->in : c.sdo->out;
    const std::string table = &rows == &c.sdo->in ? "Modbus Read" : "Modbus Write";
    if (rows.empty()) {
        rows.push_back({"7", "0", "0", ""});
        lines.push_back(table + " row 1: device none, configuration address 7, high byte 0, " +
                        "low byte 0");
    } else {
        // The middle row; the text counts from 1. With 5 rows, `at` is 2 and the line says row 3.
        const std::size_t at = rows.size() / 2;
        const int address = std::stoi(rows[at].Address);
        rows[at].Address = std::to_string((address + 1) % 65536);
        lines.push_back(table + " row " + std::to_string(at + 1) + ": device address " +
                        std::to_string(address) + ", configuration " + rows[at].Address);
    }
    return lines;
}

// One configuration's round trip in a folder of its own, with a device of its own: read gives a
// folder that tessel-cli bank compiles to the image loaded, verify finds the device equal to
// the configuration, and names one setting and one row changed.
void RoundTrip(RandomConfiguration config, const fs::path& folder) {
    // A thread uses the same folder for one configuration after another; what the last one left
    // there must not be taken for this one's result.
    fs::remove_all(folder);
    const fs::path conf = folder / "plant", read = folder / "read plant";
    const fs::path err = folder / "cli.err";
    fs::create_directories(conf);
    config.WriteTo(conf);
    const std::string loaded = CliRead::Compiled(conf);
    Put(folder / "load" / "region1.bin", loaded);
    DeviceStandIn device(Simulator, folder, {"--load", (folder / "load").string()});
    const std::string& port = device.Port();
    // Stands in for the fixture's Cli, whose command and error file are single and would be shared
    // between the threads.
    auto cli = [&](std::vector<std::string> args) {
        args.insert(args.begin(), Program);
        Child child(args, ChildOptions{{kNoStartWait}, err.string()});
        // Braced initialisers are evaluated from left to right, so the error file is read after
        // the wait for the program is over.
        RunResult r{child.Wait(kRunLimit).value_or(-1), {}, ReadWholeFile(err)};
        for (const auto& line : child.Lines()) r.out += line + "\n";
        return r;
    };
    RunResult r = cli({"read", port, read.string(), "--quiet"});
    // Ends this round trip alone, since the checks below need the folder; the thread goes on with
    // its next configuration.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(cli({"bank", read.string()}).status, 0);
    // `loaded` was compiled in this process and this file by the program from the folder read
    // back, so equal bytes mean that the read lost nothing the image holds.
    EXPECT_EQ(ReadWholeFile(read / "bin" / "bank.bin"), loaded);

    r = cli({"verify", port, conf.string(), "--quiet"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, port + ": configuration matches\n");

    std::string expected;
    for (const auto& line : ChangeOneSettingAndOneRow(config)) expected += line + "\n";
    // Only the folder gets the change; the device still holds the first image, which is the
    // difference verify has to name.
    config.WriteTo(conf);
    r = cli({"verify", port, conf.string(), "--quiet"});
    EXPECT_EQ(r.status, 7) << r.err;
    EXPECT_EQ(r.out, expected + port + ": configuration differs\n");
    // The device is stopped before its counter is read.
    ASSERT_EQ(device.Stop(), 0);
    EXPECT_EQ(device.Reported("writes"), 0u) << "nothing is written to the device";
}

// Fifty configurations, half of each generation, four at a time.
TEST_F(CliRead, RandomConfigurationsOfBothGenerationsRoundTrip) {
    // A fixed seed, so a failing configuration number means the same configuration on the next
    // run. All are made before the threads start, which then just read the list.
    ConfigurationMaker maker(2025);
    std::vector<RandomConfiguration> configs;
    for (int i = 0; i < 50; ++i) configs.push_back(maker.Make(i % 2));
    constexpr int kAtOnce = 4;
    std::vector<std::thread> runs;
    for (int t = 0; t < kAtOnce; ++t) {
        // `t` is captured by value because the loop goes on changing it while the thread runs.
        runs.emplace_back([&, t] {
            // Steps of four keep the threads on separate entries without a lock: thread 1 takes 1,
            // 5, 9 up to 49. As four is even, a thread stays with one generation.
            for (std::size_t i = t; i < configs.size(); i += kAtOnce) {
                // Traces belong to the thread that sets them, so this has to stand inside the
                // thread.
                SCOPED_TRACE("configuration " + std::to_string(i));
                RoundTrip(configs[i], root_ / ("run" + std::to_string(t)));
            }
        });
    }
    // The threads use this function's variables and the folders that Strays walks, so they must
    // have ended first.
    for (auto& run : runs) run.join();
    EXPECT_TRUE(Strays().empty()) << ::testing::PrintToString(Strays());
}

// A full map is 16 blocks; the read asks for the first, then for the 15 the image takes.
TEST_F(CliRead, ReadsOnlyTheBlocksTheImageTakesAndTheFirmwareWhenAsked) {
    ConfigurationMaker maker(7);
    RandomConfiguration config = maker.Make(0);
    config.sdo->in = maker.Rows(244, 244);
    config.sdo->out = maker.Rows(244, 244);
    config.parGen->Profi_NB_IN = config.parGen->Profi_NB_OUT = "244";
    fs::create_directories(Conf());
    config.WriteTo(Conf());
    const std::string loaded = Bank(Conf());
    ASSERT_EQ(loaded.size(), 1984u);
    // The digest expected below is a fixed text, so these bytes must be the same on every run.
    const std::string firmware = Bytes(kFirmwareRegionSize, 3);
    Put(root_ / "load" / "region0.bin", firmware);
    const std::string port = StartDeviceWith(loaded);
    const fs::path saved = root_ / "firmware.sim";
    RunResult r = Cli("read", {port, Read().string(), "--firmware", saved.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadWholeFile(saved), firmware);
    EXPECT_EQ(r.out, port + ": INIT OK; FIRMWARE OK; PROJECT OK\n" + Read().string() +
                         ": generation 0, 1984 bytes, rows: 244 Modbus Read, 244 Modbus Write\n" +
                         "b0c7a0ab2dce184cc2eaaafc219a97359dc9a11c489612084d3a683adfbd9001  " +
                         saved.string() + "\n");
    RunResult both = Cli("verify", {port, Conf().string(), "--firmware", saved.string()});
    EXPECT_EQ(both.status, 0) << both.err;
    // 1000 + 1 + 999 makes a file of 2000 bytes that differs at offset 1000 alone, where "x" is
    // 0x78. It is shorter than the firmware region, and verify compares just as much as the file
    // holds, hence the 16 firmware blocks counted below.
    Put(saved, firmware.substr(0, 1000) + "x" + firmware.substr(1001, 999));
    RunResult firmwareDiffers =
        Cli("verify", {port, Conf().string(), "--firmware", saved.string()});
    EXPECT_EQ(firmwareDiffers.status, 7);
    EXPECT_EQ(firmwareDiffers.out, "Firmware: 1 byte differs from \"" + saved.string() +
                                       "\", the first at offset 1000: device 0xBB, file 0x78\n" +
                                       port + ": configuration matches, firmware differs\n");
    // The counts are taken after the stop: 1041 for the read, 1041 for the first verify and 33 for
    // the second, 2115 frames together.
    StopDevice();
    // 1 protection read, then 1 + 15 configuration blocks and 1024 firmware blocks; the two
    // verifies read 16 configuration blocks each and 1024, then 16 firmware blocks.
    EXPECT_EQ(Reported("frames"), (1 + 16 + 1024) + (1 + 16 + 1024) + (1 + 16 + 16));
    EXPECT_EQ(Reported("writes"), 0u);
}

TEST_F(CliRead, FaultsEndWithTheDocumentedStatuses) {
    ConfigurationMaker maker(11);
    fs::create_directories(Conf());
    RandomConfiguration full = maker.Make(0);
    full.sdo->in = maker.Rows(244, 0);
    full.parGen->Profi_NB_IN = "0";
    full.WriteTo(Conf());
    const std::string gen0 = Bank(Conf());  // 16 blocks
    std::string spoiledGen1(6144, '\0');
    {
        fs::path gen1 = root_ / "gen1";
        fs::create_directories(gen1);
        maker.Make(1).WriteTo(gen1);
        spoiledGen1 = Bank(gen1);
        spoiledGen1[59] = 0x41;  // a fixed field of the parameter block
    }
    const std::string slow = "TESSEL_UPDATER_BUDGETS=start=1,data=200,block=1000";
    // A short block is waited for until the reply limit; a block may meet several in a row.
    const std::string kShortBlocks = "TESSEL_UPDATER_BUDGETS=start=1,data=200,block=4000";
    const struct Case {
        const char* what;
        std::string loaded;
        std::vector<std::string> switches;
        std::string environment;
        int status;
        std::string says;
    } cases[] = {
        {"protected", gen0, {"--protection", "0x12345678"}, kNoStartWait, 3, "protection word"},
        {"erased", "", {}, kNoStartWait, 6, "offset 0: erased memory (0xFF)"},
        {"not an image past its first block",
         spoiledGen1,
         {},
         kNoStartWait,
         6,
         "offset 59: byte 0x41 where every generation-1 image holds 0x40"},
        {"stops answering",
         gen0,
         {"--stop-after", "3"},
         slow,
         4,
         "stopped answering at address 0x024100"},
        {"spoiled and lost replies",
         gen0,
         {"--corrupt", "30", "--drop", "10", "--seed", "4"},
         slow,
         0,
         ""},
        {"slow replies", gen0, {"--latency", "60"}, kNoStartWait, 0, ""},
        // A spoiled data reply is asked for again; nothing of it reaches the folder.
        {"data replies with non-hex characters",
         gen0,
         {"--non-hex", "30", "--seed", "5"},
         slow,
         0,
         ""},
        {"data replies in lower case", gen0, {"--lower-case", "30", "--seed", "6"}, slow, 0, ""},
        {"short blocks", gen0, {"--short-blocks", "20", "--seed", "7"}, kShortBlocks, 0, ""},
        {"every data reply in lower case",
         gen0,
         {"--lower-case", "100"},
         slow,
         3,
         "answers, but every reply came spoiled (9 tries)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root_ / "load");
        fs::remove_all(Read());
        const std::string port = StartDeviceWith(c.loaded, c.switches);
        RunResult r = Cli("read", {port, Read().string()}, {c.environment});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(fs::exists(Read()), c.status == 0);
        if (c.status == 0) {
            EXPECT_EQ(Bank(Read()), c.loaded);
        }
        StopDevice();
        EXPECT_EQ(Reported("writes"), 0u);
        if (c.switches.size() > 2) {
            EXPECT_GT(Reported("replies spoiled") + Reported("data replies spoiled") +
                          Reported("frames dropped"),
                      0u);
        }
        EXPECT_TRUE(Strays().empty()) << ::testing::PrintToString(Strays());
    }
    const std::string missing = (root_ / "ttyNone").string();
    fs::remove_all(Read());
    EXPECT_EQ(Cli("read", {missing, Read().string()}).status, 5);
    EXPECT_EQ(Cli("verify", {missing, Conf().string()}).status, 5);
    // verify of an erased device names it and differs.
    const std::string port = StartDeviceWith("");
    RunResult erased = Cli("verify", {port, Conf().string()});
    EXPECT_EQ(erased.status, 7);
    EXPECT_EQ(erased.out,
              "Configuration: the device holds no image of ours (offset 0: erased "
              "memory (0xFF): no configuration image starts here)\n" +
                  port + ": configuration differs\n");
}

// Data replies spoiled on the line (stray characters, lower case, short blocks, each with a
// check that fits what a lenient reader would decode) are asked for again and never compared:
// verify finds the device equal to its configuration, and names exactly what differs in one
// that is not.
TEST_F(CliRead, VerifyComparesOnlyWholeBlocks) {
    ConfigurationMaker maker(21);
    RandomConfiguration config = maker.Make(0);
    config.sdo->in = maker.Rows(244, 244);  // 16 blocks
    config.sdo->out = maker.Rows(244, 244);
    config.parGen->Profi_NB_IN = config.parGen->Profi_NB_OUT = "244";
    fs::create_directories(Conf());
    config.WriteTo(Conf());
    const std::string loaded = Bank(Conf());
    RandomConfiguration changed = config;
    std::string differences;
    for (const auto& line : ChangeOneSettingAndOneRow(changed)) differences += line + "\n";
    const fs::path other = root_ / "other plant";
    fs::create_directories(other);
    changed.WriteTo(other);
    const std::vector<std::string> faults[] = {
        {"--non-hex", "30", "--seed", "8"},
        {"--lower-case", "30", "--seed", "9"},
        {"--short-blocks", "20", "--seed", "10"},
    };
    const std::string budgets = "TESSEL_UPDATER_BUDGETS=start=1,data=200,block=4000";
    for (const auto& switches : faults) {
        SCOPED_TRACE(switches[0]);
        const std::string port = StartDeviceWith(loaded, switches);
        RunResult same = Cli("verify", {port, Conf().string(), "--quiet"}, {budgets});
        EXPECT_EQ(same.status, 0) << same.out << same.err;
        EXPECT_EQ(same.out, port + ": configuration matches\n");
        RunResult differs = Cli("verify", {port, other.string(), "--quiet"}, {budgets});
        EXPECT_EQ(differs.status, 7) << differs.out << differs.err;
        EXPECT_EQ(differs.out, differences + port + ": configuration differs\n");
        StopDevice();
        EXPECT_GT(Reported("data replies spoiled"), 2u);
    }
}

// A signal during the read ends it with status 4: nothing is created, nothing stays behind.
TEST_F(CliRead, StopSignalEndsTheReadWithNothingWritten) {
    Put(root_ / "load" / "region0.bin", Bytes(kFirmwareRegionSize, 5));
    fs::create_directories(Conf());
    ConfigurationMaker(3).Make(0).WriteTo(Conf());
    const std::string bank = Bank(Conf());
    for (int signal : {SIGINT, SIGTERM}) {
        // A device of its own for each read. The one of the stopped read is still sending, at line
        // rate, its reply to the last request, and a read that asks at once, without the boot
        // loader's start wait, would take the tail of that reply for the answer to its first
        // request (and the device for a protected one).
        const std::string port = StartDeviceWith(bank, {"--line-rate"});
        command_ = "read";
        auto cli = Start({port, Read().string(), "--firmware", (root_ / "fw.sim").string()},
                         Program, {kNoStartWait});
        ASSERT_TRUE(WaitForErr("FIRMWARE: Read in Progress..."));
        ::kill(cli->Pid(), signal);
        RunResult r = Finish(*cli);
        EXPECT_EQ(r.status, 4) << r.err;
        EXPECT_NE(r.err.find("Firmware read: stopped at address 0x"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(Read()));
        EXPECT_FALSE(fs::exists(root_ / "fw.sim"));
        EXPECT_TRUE(Strays().empty()) << ::testing::PrintToString(Strays());
    }
}

// Refusals before the port is opened: nothing is read.
using ReadCommand = CliRead;
// The alias gives this test a suite name of its own with the same fixture.
TEST_F(ReadCommand, FolderThatHoldsAConfigurationIsKeptWithoutReplace) {
    const std::string port = StartDeviceWith(Bytes(100, 1));
    // This one file is enough for the folder to count as holding a configuration.
    Put(Conf() / "ParGen.xml", "<GeneralParameter/>");
    RunResult r = Cli("read", {port, Conf().string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("holds a configuration already. --replace replaces it."),
              std::string::npos)
        << r.err;
    EXPECT_EQ(ReadWholeFile(Conf() / "ParGen.xml"), "<GeneralParameter/>");
    // The first word is the command and the rest its arguments: a missing port, a missing folder,
    // --replace with verify, and --firmware without a file.
    for (const std::vector<std::string>& usage :
         std::vector<std::vector<std::string>>{{"read"},
                                               {"read", port},
                                               {"verify", port, "dir", "--replace"},
                                               {"read", port, "dir", "--firmware"}}) {
        EXPECT_EQ(Cli(usage[0], {usage.begin() + 1, usage.end()}).status, 2);
    }
    StopDevice();
    // Zero frames, not even the protection read, shows that the refusals came before any exchange
    // with the device.
    EXPECT_EQ(Reported("frames"), 0u);
}

// A folder that cannot be made (its parent is missing, or a file) is refused before the device
// is read, naming it and the system's reason. Before, the whole device was read first.
TEST_F(ReadCommand, FolderThatCannotBeMadeIsRefusedBeforeAnythingIsRead) {
    const std::string port = StartDeviceWith(Bytes(100, 1));
    Put(root_ / "a file", "x");
    for (const fs::path& dir : {root_ / "no such folder" / "plant", root_ / "a file" / "plant"}) {
        RunResult r = Cli("read", {port, dir.string()});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("Cannot create a folder beside \"" + dir.string() + "\": "),
                  std::string::npos)
            << r.err;
    }
    StopDevice();
    EXPECT_EQ(Reported("frames"), 0u) << "nothing is read";
}

}  // namespace
}  // namespace cli_test
