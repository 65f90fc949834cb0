// The real Ser_4810_Update (offscreen, closing itself at the end) against bootsim on a
// pseudo-terminal, with small images so that each run takes a few seconds.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "serial_updater/OutcomeLine.h"
#include "serial_updater/OutcomeText.h"
#include "serial_updater/support/DeviceStandIn.h"
#include "serial_updater/support/FaultCases.h"

using namespace std::chrono_literals;
using namespace updater_test;
namespace fs = std::filesystem;

namespace {

const std::string Updater = TESSEL_BIN_DIR "/Ser_4810_Update";
const std::string Simulator = TESSEL_BIN_DIR "/bootsim";
// Longest run here is a device that stops during a read-back (about 5 s of retries) plus the
// sequence's fixed waits; this bound only keeps a hanging updater from hanging the suite.
constexpr auto kRunLimit = 90s;

struct Outcome {
    std::map<std::string, std::string> last;  // INIT / FIRMWARE / PROJECT -> last text shown
    std::vector<std::string> log;             // the status lines, without the outcome line
    int status = -1;                          // the exit status
    std::optional<updater::SequenceOutcome> reported;  // the outcome line
};

class UpdaterEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');  // parameterised names hold a slash
        root_ =
            fs::temp_directory_path() / ("updater-e2e-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(root_);
        fs::create_directories(Master());
        fs::create_directories(Bin());
    }
    void TearDown() override {
        device_.reset();
        fs::remove_all(root_);
    }

    fs::path Master() const { return root_ / "MAS TER"; }  // a blank in the path on purpose
    fs::path Bin() const { return root_ / "PROJECTS" / "demo" / "bin"; }
    std::string Firmware() const { return (Master() / "sim4810.sim").string(); }
    // The updater needs the trailing separator: NothingIsWrittenWhenPortOrImageIsWrong passes the
    // folder without it and gets "File Project not found".
    std::string BinFolder() const { return Bin().string() + "/"; }
    std::string Bank() const { return (Bin() / "bank.bin").string(); }
    // Replaces what the file held. The stream is a temporary that is closed at the end of the
    // statement, so the bytes are written out before a program started next reads them.
    void Put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Starts bootsim with the given switches; its terminal's path.
    std::string StartDevice(std::vector<std::string> switches = {}) {
        // Ends the previous device before the next one is made; the assignment below alone would
        // start the new one while the old still ran on the same folder.
        device_.reset();
        device_ = std::make_unique<DeviceStandIn>(Simulator, root_, switches);
        return device_->Port();
    }
    // Ends bootsim; what it reported (frames, spoiled replies) and its memory are then on disk.
    void StopDevice() { ASSERT_EQ(device_->Stop(), 0); }
    std::string Region(int n) { return device_->Region(n); }
    unsigned long Reported(const std::string& what) { return device_->Reported(what); }

    Outcome Run(const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment = {}) {
        std::vector<std::string> command = {Updater};
        command.insert(command.end(), arguments.begin(), arguments.end());
        std::vector<std::string> variables = {"QT_QPA_PLATFORM=offscreen",
                                              "TESSEL_UPDATER_AUTOCLOSE=1"};
        variables.insert(variables.end(), environment.begin(), environment.end());
        Child updater(command, {variables, ErrFile().string()});
        return Ended(updater);
    }

    // What a run that has ended showed: its status lines, its outcome line (the last line), and
    // its exit status, which is the one the outcome line names.
    static Outcome Ended(Child& updater) {
        auto exit_code = updater.Wait(kRunLimit);
        EXPECT_TRUE(exit_code) << "the updater did not end by itself";
        Outcome outcome{{}, updater.Lines(), exit_code.value_or(-1), {}};
        if (!outcome.log.empty() && outcome.log.back().starts_with("OUTCOME: ")) {
            outcome.reported = updater::ParseOutcomeLine(outcome.log.back());
            outcome.log.pop_back();
        }
        EXPECT_TRUE(outcome.reported) << "no outcome line at the end";
        if (outcome.reported) {
            EXPECT_EQ(updater::ExitStatus(*outcome.reported), outcome.status);
        }
        for (const auto& line : outcome.log) {
            auto colon = line.find(": ");
            if (colon != std::string::npos)
                outcome.last[line.substr(0, colon)] = line.substr(colon + 2);
        }
        return outcome;
    }

    std::vector<fs::path> Leftovers() const { return ReadBackLeftovers(root_); }
    // What the last run wrote on standard error (its reasons).
    fs::path ErrFile() const { return root_ / "updater.err"; }

    fs::path root_;
    std::unique_ptr<DeviceStandIn> device_;
};

// A label that was never shown makes at() throw, which gtest reports as a failure of the test. The
// joined log goes with each check, so that a mismatch shows the whole course of the run.
void ExpectLast(const Outcome& outcome, const std::string& init, const std::string& firmware,
                const std::string& project) {
    std::string log;
    for (const auto& line : outcome.log) log += line + "\n";
    EXPECT_EQ(outcome.last.at("INIT"), init) << log;
    EXPECT_EQ(outcome.last.at("FIRMWARE"), firmware) << log;
    EXPECT_EQ(outcome.last.at("PROJECT"), project) << log;
}

}  // namespace

TEST_F(UpdaterEndToEnd, UpdateWritesAndVerifiesWhatTheWordsAsk) {
    const struct {
        std::vector<std::string> words;
        const char* firmware;
        const char* project;
    } cases[] = {
        {{"FW", "FR", "PW", "PR"}, "OK", "OK"},
        {{"NO", "FR", "pw", "pr"}, "Not Used", "OK"},
        {{"fw", "NO", "NO", "PR"}, "OK", "Not Used"},
    };
    const std::string firmware = Bytes(1000, 1);
    const std::string bank = Bytes(300, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0] + c.words[2]);
        Put(Firmware(), firmware);
        Put(Bank(), bank);
        std::string port = StartDevice();
        std::vector<std::string> args = {port};
        args.insert(args.end(), c.words.begin(), c.words.end());
        args.insert(args.end(), {Firmware(), BinFolder()});
        Outcome outcome = Run(args);
        ExpectLast(outcome, "OK", c.firmware, c.project);
        EXPECT_EQ(outcome.status, 0);
        StopDevice();
        bool fw = c.firmware == std::string("OK");
        bool pw = c.project == std::string("OK");
        EXPECT_EQ(Region(0), fw ? WrittenRegion(firmware, 128 * 1024) : ErasedFirmware);
        EXPECT_EQ(Region(1), pw ? WrittenRegion(bank, 16 * 1024) : ErasedConfiguration);
        EXPECT_TRUE(Leftovers().empty());
        for (const auto& line : outcome.log) {
            if (!fw && line.starts_with("FIRMWARE: ")) {
                EXPECT_EQ(line, "FIRMWARE: Not Used");
            }
        }
    }
    // The whole log of a full update, one line per change.
    Put(Firmware(), firmware);
    std::string port = StartDevice();
    Outcome outcome = Run({port, "FW", "FR", "PW", "PR", Firmware(), BinFolder()});
    const std::vector<std::string> log = {
        "INIT: Waiting...", "FIRMWARE: Waiting...",           "PROJECT: Waiting...",
        "INIT: OK",         "FIRMWARE: Write in Progress...", "FIRMWARE: Read in Progress...",
        "FIRMWARE: OK",     "PROJECT: Write in Progress...",  "PROJECT: Read in Progress...",
        "PROJECT: OK",
    };
    EXPECT_EQ(outcome.log, log);
    EXPECT_EQ(outcome.status, 0);
    ASSERT_TRUE(outcome.reported);
    EXPECT_TRUE(updater::Succeeded(*outcome.reported));
    StopDevice();
    // 1 protection read, 8 + 8 firmware blocks, 3 + 3 configuration blocks.
    EXPECT_EQ(Reported("frames"), 23u);
}

// The word is judged when its read has ended: a slow device is updated, a protected one or one
// that does not answer at all is not.
TEST_F(UpdaterEndToEnd, ProtectionWordDecidesWhetherAnythingIsWritten) {
    const struct {
        std::vector<std::string> device;
        bool written;
    } cases[] = {
        {{"--protection", "0x4810A5C3"}, true},
        {{"--protection", "0"}, true},
        {{"--latency", "30"}, true},
        {{"--latency", "200"}, true},
        {{"--protection", "0x12345678"}, false},
        {{"--protection", "0xFFFFFFFF"}, false},
        {{"--protection", "0x12345678", "--latency", "200"}, false},
        {{"--stop-after", "0"}, false},  // no answer at all: no protection word was read
    };
    const std::string firmware = Bytes(200, 3);
    const std::string bank = Bytes(300, 4);
    Put(Firmware(), firmware);
    Put(Bank(), bank);
    for (const auto& c : cases) {
        std::string name;
        for (const auto& word : c.device) name += word + " ";
        SCOPED_TRACE(name);
        std::string port = StartDevice(c.device);
        Outcome outcome = Run({port, "FW", "NO", "PW", "NO", Firmware(), BinFolder()});
        if (c.written)
            ExpectLast(outcome, "OK", "OK", "OK");
        else if (c.device[0] == "--stop-after")
            ExpectLast(outcome, "Device Not Found", "Waiting...", "Waiting...");
        else
            ExpectLast(outcome, "PROTECTION", "PROTECTION", "PROTECTION");
        EXPECT_EQ(outcome.status, c.written ? 0 : 3);
        StopDevice();
        EXPECT_EQ(Region(0), c.written ? WrittenRegion(firmware, 128 * 1024) : ErasedFirmware);
        EXPECT_EQ(Region(1), c.written ? WrittenRegion(bank, 16 * 1024) : ErasedConfiguration);
        if (!c.written) {
            EXPECT_EQ(Reported("frames"), 1u);
        }
    }
}

TEST_F(UpdaterEndToEnd, NothingIsWrittenWhenPortOrImageIsWrong) {
    const struct {
        const char* name;
        bool device_port;
        std::vector<std::string> words;
        bool firmware_present;
        std::size_t firmware_length;
        bool folder_separator;
        const char* init;
        const char* firmware;
        const char* project;
    } cases[] = {
        {"no such port",
         false,
         {"FW", "FR", "PW", "PR"},
         true,
         200,
         true,
         "Device Not Found",
         "Waiting...",
         "Waiting..."},
        {"firmware missing",
         true,
         {"FW", "FR", "PW", "PR"},
         false,
         0,
         true,
         "OK",
         "File Firmware not found",
         "Waiting..."},
        {"folder without trailing separator",
         true,
         {"NO", "NO", "PW", "PR"},
         true,
         200,
         false,
         "OK",
         "Not Used",
         "File Project not found"},
        {"firmware longer than its region",
         true,
         {"FW", "FR", "PW", "PR"},
         true,
         128 * 1024 + 1,
         true,
         "OK",
         "Error",
         "Waiting..."},
    };
    Put(Bank(), Bytes(300, 4));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(Firmware());
        if (c.firmware_present) Put(Firmware(), Bytes(c.firmware_length, 5));
        std::string port = StartDevice();
        std::vector<std::string> args = {c.device_port ? port : "/dev/no-such-port"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        args.insert(args.end(), {Firmware(), c.folder_separator ? BinFolder() : Bin().string()});
        const Outcome outcome = Run(args);
        ExpectLast(outcome, c.init, c.firmware, c.project);
        // A port that does not open is status 5; an image refused, before anything is written, 1.
        EXPECT_EQ(outcome.status, c.device_port ? 1 : 5);
        StopDevice();
        EXPECT_EQ(Region(0), ErasedFirmware);
        EXPECT_EQ(Region(1), ErasedConfiguration);
        EXPECT_LE(Reported("frames"), 1u) << "at most the protection read";
        EXPECT_TRUE(Leftovers().empty());
    }
}

TEST_F(UpdaterEndToEnd, DeviceThatStopsDuringReadBackEndsInErrorWithNothingLeft) {
    Put(Firmware(), Bytes(1000, 6));
    Put(Bank(), Bytes(300, 7));
    // 1 protection read, 8 firmware blocks written, then 3 of the 8 read back.
    std::string port = StartDevice({"--stop-after", "12"});
    Outcome outcome = Run({port, "FW", "FR", "PW", "PR", Firmware(), BinFolder()});
    ExpectLast(outcome, "OK", "Error", "Waiting...");
    EXPECT_EQ(outcome.log.back(), "FIRMWARE: Error");
    EXPECT_EQ(outcome.status, 4);
    ASSERT_TRUE(outcome.reported);
    EXPECT_EQ(outcome.reported->firmware.kind, updater::OutcomeKind::NoAnswer);
    EXPECT_EQ(outcome.reported->firmware.step, updater::Step::ReadBack);
    StopDevice();
    EXPECT_EQ(Region(1), ErasedConfiguration) << "the configuration is not written";
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(UpdaterEndToEnd, LineThatVanishesDuringTheWriteEndsInError) {
    Put(Firmware(), Bytes(100 * 128, 10));
    Put(Bank(), Bytes(300, 11));
    std::string port = StartDevice({"--line-rate"});
    Child updater({Updater, port, "FW", "FR", "PW", "PR", Firmware(), BinFolder()},
                  {{"QT_QPA_PLATFORM=offscreen", "TESSEL_UPDATER_AUTOCLOSE=1"}, {}});
    for (auto line = updater.ReadLine(kRunLimit); line; line = updater.ReadLine(kRunLimit)) {
        if (*line == "FIRMWARE: Write in Progress...") break;
    }
    device_->Stop();  // the terminal goes away under the updater
    const Outcome outcome = Ended(updater);
    EXPECT_EQ(outcome.log.back(), "FIRMWARE: Error");
    EXPECT_EQ(outcome.status, 4);
    ASSERT_TRUE(outcome.reported);
    EXPECT_EQ(outcome.reported->firmware.kind, updater::OutcomeKind::PortLost);
    EXPECT_TRUE(Leftovers().empty());
}

// Stopped by a signal while it reads back, the updater abandons the transfer and ends by itself,
// "stopped" (status 4): the read-back file, open since before the port was, does not stay.
TEST_F(UpdaterEndToEnd, StopSignalDuringReadBackLeavesNoFile) {
    Put(Firmware(), Bytes(40 * 128, 12));
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        std::string port = StartDevice({"--line-rate"});
        Child updater({Updater, port, "FW", "FR", "NO", "NO", Firmware(), BinFolder()},
                      {{"QT_QPA_PLATFORM=offscreen"}, {}});
        for (auto line = updater.ReadLine(kRunLimit); line; line = updater.ReadLine(kRunLimit)) {
            if (*line == "FIRMWARE: Read in Progress...") break;
        }
        ASSERT_FALSE(Leftovers().empty()) << "no read-back file is open";
        ::kill(updater.Pid(), signal_number);
        const Outcome outcome = Ended(updater);
        EXPECT_EQ(outcome.status, 4);
        ASSERT_TRUE(outcome.reported);
        EXPECT_EQ(outcome.reported->firmware.kind, updater::OutcomeKind::Stopped);
        EXPECT_EQ(outcome.reported->firmware.step, updater::Step::ReadBack);
        EXPECT_TRUE(Leftovers().empty());
        StopDevice();
    }
}

// A line that spoils replies or requests, splits or delays replies, or lets the end of an
// acknowledgement come late, still ends with both images verified.
class FaultyLine : public UpdaterEndToEnd,
                   public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(FaultyLine, StillEndsVerified) {
    const std::vector<std::string>& fault = GetParam();
    // 5103 bytes need 40 blocks, the last with 111 bytes of the image, and 6144 bytes are 48 whole
    // blocks. With the protection read that makes 177 requests before any retry, which gives the
    // faults many chances to strike.
    const std::string firmware = Bytes(40 * 128 - 17, 8);
    const std::string bank = Bytes(6144, 9);
    Put(Firmware(), firmware);
    Put(Bank(), bank);
    std::string port = StartDevice(fault);
    ExpectLast(Run({port, "FW", "FR", "PW", "PR", Firmware(), BinFolder()}), "OK", "OK", "OK");
    StopDevice();
    EXPECT_EQ(Region(0), WrittenRegion(firmware, 128 * 1024));
    EXPECT_EQ(Region(1), WrittenRegion(bank, 16 * 1024));
    EXPECT_TRUE(Leftovers().empty());
    // The switch looked for must stand first in its parameter list. Without this check a simulator
    // that spoiled nothing would let the test pass as well.
    if (fault[0] == "--corrupt") {
        EXPECT_GE(Reported("replies spoiled"), 3u) << "the faults did happen";
    }
    if (fault[0] == "--corrupt-requests") {
        EXPECT_GE(Reported("requests spoiled"), 3u) << "the faults did happen";
    }
}

INSTANTIATE_TEST_SUITE_P(
    UpdaterEndToEnd, FaultyLine,
    ::testing::Values(
        std::vector<std::string>{"--corrupt", "5", "--seed", "7"},
        std::vector<std::string>{"--corrupt-requests", "5", "--seed", "7"},
        std::vector<std::string>{"--pieces", "3", "--piece-gap", "2"},
        // The acknowledgement's verdict split, its pieces further apart than a poll used to be.
        std::vector<std::string>{"--pieces", "3", "--piece-gap", "15"},
        std::vector<std::string>{"--ack-tail", "8"},
        std::vector<std::string>{"--latency", "20", "--line-rate"}),
    [](const auto& info) {
        // gtest allows letters, digits and underscores in a parameter name, and no two may be
        // equal. The words --corrupt 5 --seed 7 become __corrupt_5___seed_7_, and the cut below
        // takes off the two leading underscores and the last one: corrupt_5___seed_7.
        std::string name;
        for (const auto& word : info.param) {
            for (char c : word) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
            name += '_';
        }
        return name.substr(2, name.size() - 3);
    });

// The read mode writes nothing to the device: the configuration it holds becomes the new folder;
// a device that holds none, and a folder that is there already, leave everything as it was with
// the reason under the bar and in the log.
TEST_F(UpdaterEndToEnd, ReadModeMakesTheNewFolderFromTheDevice) {
    const std::string image(
        "\x08\0\0\0\x1C\0\0\0\xC0\xA8\0\x05\xFF\xFF\xFF\0\xC0\xA8\0\x01\xF6\x01\0\x01\x0A\xF4"
        "\xF4\0\x01\0\0\0\x64\0\x01\x02",
        36);
    fs::create_directories(root_ / "load");
    Put((root_ / "load" / "region1.bin").string(), image);
    const fs::path folder = root_ / "PROJECTS" / "read plant";
    const std::vector<std::string> noStartWait = {"TESSEL_UPDATER_BUDGETS=start=1"};
    const struct {
        const char* what;
        std::vector<std::string> switches;
        bool folderThere;
        const char* project;
        const char* reason;
        int status;
    } cases[] = {
        {"an image", {"--load", (root_ / "load").string()}, false, "OK", "", 0},
        {"erased memory",
         {},
         false,
         "Error After Read",
         "The device holds no configuration image of ours: offset 0: erased memory (0xFF)",
         6},
        {"the folder is there",
         {"--load", (root_ / "load").string()},
         true,
         "Error",
         "holds a configuration already.",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        if (c.folderThere) {
            fs::create_directories(folder);
            Put((folder / "ParGen.xml").string(), "mine");
        }
        const std::string port = StartDevice(c.switches);
        Outcome outcome = Run({port, "RD", folder.string()}, noStartWait);
        EXPECT_EQ(outcome.last.at("PROJECT"), c.project);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.last.at("FIRMWARE"), "Not Used");
        const std::string err = ReadWholeFile(ErrFile());
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        StopDevice();
        EXPECT_EQ(Reported("writes"), 0u);
        EXPECT_EQ(Region(1), c.switches.empty() ? ErasedConfiguration
                                                : image + std::string(16 * 1024 - 36, '\xFF'));
        if (c.folderThere) {
            EXPECT_EQ(ReadWholeFile(folder / "ParGen.xml"), "mine");
            EXPECT_EQ(Reported("frames"), 0u);
        } else {
            EXPECT_EQ(fs::exists(folder), std::string(c.project) == "OK");
        }
    }
    EXPECT_EQ(ReadWholeFile(root_ / "PROJECTS" / "read plant" / "ParGen.xml"), "mine");
}

// The window's part of the fault table: each fault ends the real program with its own exit
// status, the outcome line the configurator reads, and its own reason line in the log, the one
// the window shows.
TEST_F(UpdaterEndToEnd, EachFaultEndsWithItsStatusAndReason) {
    std::set<std::string> reasons;
    for (const FaultCase& c : FaultCases()) {
        SCOPED_TRACE(c.name);
        Put(Firmware(), Bytes(kFaultFirmwareLength, 1));
        Put(Bank(), Bytes(kFaultBankLength, 2));
        const std::string firmware =
            c.firmwareThere ? Firmware() : (Master() / "none.sim").string();
        const std::string port = StartDevice(c.device);
        const Outcome outcome = Run({port, "FW", "FR", "PW", "PR", firmware, BinFolder()},
                                    {std::string("TESSEL_UPDATER_BUDGETS=") + kFaultBudgets});
        StopDevice();
        EXPECT_EQ(outcome.status, c.status);
        ASSERT_TRUE(outcome.reported);
        const updater::PartOutcome* failed = updater::FirstFailure(*outcome.reported);
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->kind, c.kind) << updater::WordOf(failed->kind);
        const std::string reason = updater::ReasonText(*outcome.reported, tessel::BuiltInTexts());
        EXPECT_NE(reason.find(c.says), std::string::npos) << reason;
        EXPECT_NE(ReadWholeFile(ErrFile()).find("Ser_4810_Update: " + reason + "\n"),
                  std::string::npos)
            << ReadWholeFile(ErrFile());
        EXPECT_TRUE(reasons.insert(reason).second) << reason;
        EXPECT_EQ(outcome.last.at("PROJECT"),
                  c.kind == updater::OutcomeKind::ProtectionRefused ? "PROTECTION" : "Waiting...");
    }
}
