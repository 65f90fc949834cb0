// tessel-cli update against bootsim on a pseudo-terminal: every exit status, with the device's
// memory as bootsim dumps it. Small images keep each run to a few seconds.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>

#include "outputs/ImageDecoder.h"
#include "project/ParGenFile.h"
#include "serial_updater/support/FaultCases.h"
#include "tessel-cli/CliUpdateFixture.h"

using namespace std::chrono_literals;
using namespace updater_test;
using namespace cli_test;
namespace fs = std::filesystem;

namespace {

// Each test puts image or project files into a scratch folder, runs tessel-cli as a child process
// and judges it from outside: exit status, the result line on standard output, the log and reasons
// on standard error. Where a device takes part, StartDevice gives the port to pass on the command
// line, and StopDevice comes before Region and Reported are read, so that memory and frame counts
// cover the whole run. Table-driven tests start a new device per case, but the files in the folder
// carry over from one case to the next, and some tables depend on that order.
TEST_F(CliUpdate, SuccessWritesAndVerifiesWhatIsAsked) {
    const std::string firmware = Bytes(1000, 1);
    const std::string bank = Bytes(300, 2);
    Put(Firmware(), firmware);
    Put(Bank(), bank);
    const struct {
        std::vector<std::string> options;
        bool firmware, configuration;
        const char* result;
        // Blocks hold 128 bytes: 1000 bytes need 8, the last with 104, and 300 need 3, the last
        // with 44. Verifying sends as many read frames again, so the full run is 1 + 16 + 6 = 23
        // frames, 12 without verification and 17 without the configuration.
        unsigned long frames;  // protection read, then 8 firmware and 3 configuration blocks
    } cases[] = {
        {{}, true, true, "INIT OK; FIRMWARE OK; PROJECT OK", 1 + 16 + 6},
        {{"--no-verify"}, true, true, "INIT OK; FIRMWARE OK; PROJECT OK", 1 + 8 + 3},
        {{"--no-config"}, true, false, "INIT OK; FIRMWARE OK; PROJECT Not Used", 1 + 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        // A device of its own for the case starts erased, so a part that was left out can be told
        // from one that an earlier case had written.
        std::string port = StartDevice();
        std::vector<std::string> args = {port, Conf().string(), "--firmware", Firmware().string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunResult r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, port + ": " + c.result + "\n");
        StopDevice();
        // A part that was not asked for must still read as erased; the result line alone would not
        // show a stray write.
        EXPECT_TRUE(SameMemory(
            Region(0), c.firmware ? WrittenRegion(firmware, kFirmwareRegionSize) : ErasedFirmware));
        EXPECT_TRUE(SameMemory(Region(1), c.configuration
                                              ? WrittenRegion(bank, kConfigurationRegionSize)
                                              : ErasedConfiguration));
        EXPECT_EQ(Reported("frames"), c.frames);
        EXPECT_TRUE(Leftovers().empty());
    }
    // Without a terminal, standard error carries the updater window's log; --quiet drops it.
    std::string port = StartDevice();
    // The bank.bin put there at the start is still in the folder and serves both runs below. They
    // share one device too, so the second run opens a port that the first has already used and
    // released.
    RunResult logged = Run({port, Conf().string(), "--no-firmware"});
    EXPECT_EQ(logged.status, 0);
    EXPECT_EQ(logged.err,
              "INIT: Waiting...\nFIRMWARE: Not Used\nPROJECT: Waiting...\nINIT: OK\n"
              "PROJECT: Write in Progress...\nPROJECT: Read in Progress...\nPROJECT: OK\n");
    RunResult quiet = Run({port, Conf().string(), "--no-firmware", "--quiet"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    // The result line is no part of the log: --quiet leaves it in place for scripts that read
    // standard output.
    EXPECT_EQ(quiet.out, port + ": INIT OK; FIRMWARE Not Used; PROJECT OK\n");
}

// On a terminal each transfer is a bar redrawn in place, and the status lines leave out the
// transfers the bars show.
TEST_F(CliUpdate, TerminalShowsABarPerTransfer) {
    // 3000 is no multiple of 128, so the last of the 24 blocks is a short one. That is what makes
    // the byte count of the finished bar worth checking.
    Put(Firmware(), Bytes(3000, 19));
    Put(Bank(), Bytes(300, 20));
    // O_NOCTTY keeps the terminal from becoming the test process's own controlling terminal. The
    // other side can be opened only after grantpt and unlockpt.
    int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    // ptsname returns a buffer that a later call may overwrite, hence the copy into a string.
    const std::string screen_path = ::ptsname(terminal);
    // Held open until the program has ended, so that the terminal's reads wait for it.
    int screen_side = ::open(screen_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(screen_side, 0);
    std::string screen;
    // The thread empties the terminal while the program runs; with nobody reading, its buffer
    // would fill and the program would block on its output. The main thread looks at the collected
    // text only after the join, so the string needs no lock.
    std::thread reader([&] {
        char buffer[4096];
        // On Linux the read fails with EIO once the last descriptor of the other side is closed,
        // so the loop ends on an error as well as on zero.
        for (ssize_t got; (got = ::read(terminal, buffer, sizeof buffer)) > 0;) {
            screen.append(buffer, static_cast<std::size_t>(got));
        }
    });
    std::string port = StartDevice({"--line-rate"});
    // Just standard error goes to the terminal here. That is where the program draws its bars and
    // writes its status lines.
    Child cli({Program, "update", port, Conf().string(), "--firmware", Firmware().string()},
              ChildOptions{{}, screen_path});
    // The order matters: wait for the program, close this side, then join. With this side still
    // open the reader would block for good, and the join with it.
    auto status = cli.Wait(kRunLimit);
    ::close(screen_side);
    reader.join();  // the terminal reads nothing more once every side has closed it
    ::close(terminal);
    EXPECT_EQ(status, 0);
    for (const char* bar : {"firmware write", "firmware read-back", "configuration write",
                            "configuration read-back"}) {
        // A carriage return right before the label shows that the bar starts again at the left
        // edge instead of on a new line.
        EXPECT_NE(screen.find(std::string("\r") + bar), std::string::npos) << bar;
    }
    // The bar ends at the length of the file, not at the 24 * 128 = 3072 bytes that full blocks
    // would make.
    EXPECT_NE(screen.find("3000/3000 B"), std::string::npos) << "a finished bar";
    // The escape sequence erases to the end of the line, so a shorter redraw leaves no remains of
    // a longer one.
    EXPECT_NE(screen.find("\x1b[K"), std::string::npos);
    EXPECT_NE(screen.find("FIRMWARE: OK"), std::string::npos);
    EXPECT_EQ(screen.find("in Progress..."), std::string::npos);
}

// Without --firmware the image of the configuration's generation in the configurator's MASTER:
// beside the program when it runs portable (beside a PROJECTS folder), else in the user's data
// folder.
TEST_F(CliUpdate, FirmwareDefaultsToTheImageOfTheGeneration) {
    // The two copies differ in what lies beside them: PROJECTS is next to this one, while the bin
    // folder of the other has no such neighbour. The program has to be copied because the choice
    // depends on where it lies.
    const fs::path portable = root_ / "tessel-cli";  // root_ holds PROJECTS
    const fs::path installed = root_ / "bin" / "tessel-cli";
    fs::create_directories(root_ / "bin");
    fs::copy_file(Program, portable);
    fs::copy_file(Program, installed);
    // The three images differ in length and content, so a wrong choice shows up as different
    // memory and not just as a different path.
    const std::string serial = Bytes(500, 3);
    const std::string ethernet = Bytes(700, 4);
    const std::string users = Bytes(600, 5);
    Put(root_ / "MASTER" / "sim4810.sim", serial);
    Put(root_ / "MASTER" / "sim4810K.sim", ethernet);
    // This has the same file name as the image in the portable MASTER. Both exist in each case, so
    // the test also shows which of the two wins.
    Put(root_ / "data" / "Tessel_ModbusTCPs_PROFIBUS" / "MASTER" / "sim4810.sim", users);
    const struct {
        const char* device_type;
        // The references point at the locals above, which outlive the table.
        const fs::path& program;
        const std::string& image;
    } cases[] = {{"0", portable, serial}, {"1", portable, ethernet}, {"0", installed, users}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program.string() + " generation " + c.device_type);
        tessel::project::ParGenFields fields;
        fields.Device_Type = c.device_type;
        fs::create_directories(Conf());
        tessel::project::WriteParGen(Conf() / "ParGen.xml", fields);
        Put(Conf() / "sdo.xml", "<COBID><ProfiBUS_IN/><ProfiBUS_OUT/></COBID>");
        // Without this, a bank.bin from the case before could pass for the one that --compile has
        // to write now.
        fs::remove_all(Conf() / "bin");
        std::string port = StartDevice();
        // XDG_DATA_HOME is set for the portable copy as well, which must still prefer the MASTER
        // beside it to the user's data folder.
        RunResult r = Run({port, Conf().string(), "--compile", "--no-verify"}, c.program.string(),
                          {"XDG_DATA_HOME=" + (root_ / "data").string()});
        EXPECT_EQ(r.status, 0) << r.err;
        StopDevice();
        EXPECT_TRUE(SameMemory(Region(0), WrittenRegion(c.image, kFirmwareRegionSize)));
        std::string bank = ReadWholeFile(Bank());
        // Checked before the comparison below, which would say little about the compiler if the
        // file were missing or empty.
        EXPECT_FALSE(bank.empty()) << "--compile wrote bin/bank.bin";
        EXPECT_TRUE(SameMemory(Region(1), WrittenRegion(bank, kConfigurationRegionSize)));
    }
}

TEST_F(CliUpdate, ProtectionWordRefusesWithStatus3) {
    Put(Firmware(), Bytes(200, 5));
    Put(Bank(), Bytes(300, 6));
    // The word is set on the device, so the program learns of it from its first read and must give
    // up there. No part is begun, which is why the three of them report the same result.
    std::string port = StartDevice({"--protection", "0x12345678"});
    RunResult r = Run({port, Conf().string(), "--firmware", Firmware().string()});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.out, port + ": INIT PROTECTION; FIRMWARE PROTECTION; PROJECT PROTECTION\n");
    EXPECT_NE(r.err.find("protection word"), std::string::npos) << r.err;
    StopDevice();
    EXPECT_TRUE(SameMemory(Region(0), ErasedFirmware));
    EXPECT_TRUE(SameMemory(Region(1), ErasedConfiguration));
    // The one frame is the protection read itself; a single attempt at a write would make it two.
    EXPECT_EQ(Reported("frames"), 1u);
}

TEST_F(CliUpdate, PortThatCannotBeOpenedGivesStatus5WithTheReason) {
    Put(Firmware(), Bytes(200, 7));
    Put(Bank(), Bytes(300, 8));
    // Nothing creates this path, and no device is started in this test: the run has to fail when
    // it opens the port.
    const std::string missing = (root_ / "ttyNone").string();
    RunResult r = Run({missing, Conf().string(), "--firmware", Firmware().string()});
    EXPECT_EQ(r.status, 5);
    // The failure is booked on INIT. The parts after it were not begun and keep their first state,
    // Waiting..., instead of turning into errors.
    EXPECT_EQ(r.out,
              missing + ": INIT Device Not Found; FIRMWARE Waiting...; PROJECT Waiting...\n");
    EXPECT_NE(r.err.find("The port " + missing + " cannot be opened: No such file or directory."),
              std::string::npos)
        << r.err;

    // A bare name is the device under /dev, as in the window.
    r = Run({"ttyNoSuchAdapter", Conf().string(), "--firmware", Firmware().string()});
    // The result line and the messages carry the full path, so the user sees which device was
    // tried.
    EXPECT_EQ(r.status, 5);
    EXPECT_TRUE(r.out.starts_with("/dev/ttyNoSuchAdapter: INIT Device Not Found")) << r.out;
}

// A port that refuses this user: the system's reason and the group to join, with its command.
TEST_F(CliUpdate, PortOfAnotherGroupGivesStatus5WithTheGroupToJoin) {
    const std::string setpriv = "/usr/bin/setpriv";
    // Root is needed to give the node to another group and to start the program under another user
    // id.
    if (::geteuid() != 0 || !fs::exists(setpriv)) GTEST_SKIP() << "needs root and setpriv";
    const group* dialout = ::getgrnam("dialout");
    if (!dialout) GTEST_SKIP() << "no dialout group on this system";
    // A pseudo-terminal set up as a USB adapter's node is: root's, group dialout, mode 0660.
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    // This end stays open until the program has finished, since the node under /dev/pts goes away
    // with it.
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const std::string device = ::ptsname(terminal);
    // This has to follow grantpt, which sets the owner, group and mode of the node itself.
    ASSERT_EQ(::chown(device.c_str(), 0, dialout->gr_gid), 0);
    // With 0660 a user who is neither the owner nor in the group gets nothing, so the open fails
    // with "Permission denied" and not for some later reason.
    ASSERT_EQ(::chmod(device.c_str(), 0660), 0);
    Put(Firmware(), Bytes(200, 21));
    Put(Bank(), Bytes(300, 22));
    // setpriv replaces itself with tessel-cli, so the status collected is that of tessel-cli.
    // Clearing the groups matters: a supplementary group kept from root could be dialout and would
    // let the open succeed. The temporary Child lives until the end of the full expression, that
    // is, until Finish has returned.
    RunResult r = Finish(*std::make_unique<Child>(
        std::vector<std::string>{setpriv, "--reuid=65534", "--regid=65534", "--clear-groups",
                                 Program, "update", device, Conf().string(), "--firmware",
                                 Firmware().string()},
        ChildOptions{{}, ErrFile().string()}));
    ::close(terminal);
    EXPECT_EQ(r.status, 5) << r.err;
    EXPECT_NE(r.err.find("The port " + device + " cannot be opened: Permission denied."),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("The port belongs to the group dialout."), std::string::npos) << r.err;
    // The group name at the end of a line is the tail of the command that the user is told to run.
    EXPECT_NE(r.err.find(" dialout\n"), std::string::npos) << r.err;
}

TEST_F(CliUpdate, FileProblemsGiveStatus1BeforeAnythingIsSent) {
    // A usable configuration image is in place, so the firmware cases can fail on the firmware
    // alone.
    Put(Bank(), Bytes(300, 9));
    const struct {
        const char* name;
        std::vector<std::string> args;  // after PORT
        std::string message;
    } cases[] = {
        {"firmware missing",
         {Conf().string(), "--firmware", (root_ / "none.sim").string()},
         "The firmware image \"" + (root_ / "none.sim").string() +
             "\" was not found. Copy the "
             "maker's firmware file there, then run the update again."},
        {"firmware a folder",
         {Conf().string(), "--firmware", (root_ / "fw-folder").string()},
         "fw-folder\" cannot be used: it is a folder, not a file."},
        {"firmware a pipe",
         {Conf().string(), "--firmware", (root_ / "fw.fifo").string()},
         "fw.fifo\" cannot be used: it is a pipe (FIFO), not a file."},
        {"firmware a device",
         {Conf().string(), "--firmware", "/dev/null"},
         "\"/dev/null\" cannot be used: it is a device, not a file."},
        {"firmware empty",
         {Conf().string(), "--firmware", (root_ / "empty.sim").string()},
         "empty.sim\" is empty: nothing was written to the device."},
        {"configuration image empty",
         {(root_ / "empty-conf").string(), "--no-firmware"},
         "bank.bin\" is empty: nothing was written to the device."},
        {"firmware longer than its region",
         {Conf().string(), "--firmware", (root_ / "big.sim").string()},
         "has 131073 bytes, more than its region holds (131072)"},
        {"configuration folder missing",
         {(root_ / "nowhere").string(), "--no-firmware"},
         "nowhere\" does not exist"},
        {"bank.bin missing",
         {root_.string(), "--no-firmware"},
         "The configuration image \"" + (root_ / "bin" / "bank.bin").string() +
             "\" was not found."},
        {"project files that do not compile",
         {Conf().string(), "--no-firmware", "--compile"},
         "ParGen.xml"},
    };
    // One byte over the limit, 131072 + 1 = 131073, the smallest image that has to be refused.
    Put(root_ / "big.sim", Bytes(kFirmwareRegionSize + 1, 10));
    Put(root_ / "empty.sim", "");
    fs::create_directories(root_ / "fw-folder");
    // Nobody opens the other end of this pipe, so a plain open for reading would wait without end.
    // The program has to find out what kind of file it is first.
    ASSERT_EQ(::mkfifo((root_ / "fw.fifo").c_str(), 0600), 0);
    Put(root_ / "empty-conf" / "bin" / "bank.bin", "");
    // This file lacks the project's fields and stays in place for the whole table. Cases that use
    // this folder without --compile must still report their own problem and not this one.
    Put(Conf() / "ParGen.xml", "<GeneralParameter/>");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The device is there although it must not be used: its frame count is the proof that
        // nothing was sent.
        std::string port = StartDevice();
        std::vector<std::string> args = {port};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = Run(args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // No result line appears, because no session was begun whose parts could be reported.
        EXPECT_EQ(r.out, "");
        StopDevice();
        // Zero, where a refusal by the protection word costs one frame: the files are judged
        // before the first question to the device.
        EXPECT_EQ(Reported("frames"), 0u);
    }
}

// tessel-cli's part of the fault table: each fault ends with its exit status of the README and,
// on standard error, its own reason line, the one the updater window shows.
TEST_F(CliUpdate, EachFaultEndsWithItsStatusAndReason) {
    Put(Firmware(), Bytes(kFaultFirmwareLength, 1));
    Put(Bank(), Bytes(kFaultBankLength, 2));
    std::set<std::string> reasons;
    for (const FaultCase& c : FaultCases()) {
        SCOPED_TRACE(c.name);
        const std::string port = StartDevice(c.device);
        // The fault is either a switch of the device or a missing file; for the latter the path
        // names an image that was not put there.
        const fs::path firmware = c.firmwareThere ? Firmware() : root_ / "none.sim";
        const RunResult r = Run({port, Conf().string(), "--firmware", firmware.string()}, Program,
                                {std::string("TESSEL_UPDATER_BUDGETS=") + kFaultBudgets});
        StopDevice();
        EXPECT_EQ(r.status, c.status) << r.err;
        // The reason is the last line on standard error, after the status lines.
        std::string err = r.err;
        // For "a\nb\n" the final newline goes and the text after the remaining one is "b". With a
        // single line rfind gives npos, and npos + 1 wraps to 0, so the whole line is taken.
        if (err.ends_with("\n")) err.pop_back();
        const std::string reason = err.substr(err.rfind('\n') + 1);
        EXPECT_NE(reason.find(c.says), std::string::npos) << r.err;
        // The insertion fails for a line seen before, so two faults that end in the same words
        // fail the test even if both contain the expected text.
        EXPECT_TRUE(reasons.insert(reason).second) << reason;
    }
}

TEST_F(CliUpdate, WrongCommandLineGivesStatus2) {
    // No arguments, a port without a configuration folder, and both parts left out, which leaves
    // nothing to update.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"/dev/null"}, {"/dev/null", "dir", "--no-firmware", "--no-config"}}) {
        RunResult r = Run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("see tessel-cli --help"), std::string::npos) << r.err;
    }
}

TEST_F(CliUpdate, DeviceThatStopsDuringReadBackGivesStatus4) {
    const std::string firmware = Bytes(1000, 11);
    Put(Firmware(), firmware);
    Put(Bank(), Bytes(300, 12));
    // 1 protection read, 8 firmware blocks written, then 3 of the 8 read back.
    std::string port = StartDevice({"--stop-after", "12"});
    // The device falls silent after the whole image has been written, so the message has to blame
    // the read-back, and the memory must hold the full firmware.
    RunResult r = Run({port, Conf().string(), "--firmware", Firmware().string()});
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_EQ(r.out, port + ": INIT OK; FIRMWARE Error; PROJECT Waiting...\n");
    // Three blocks came back, 3 * 128 = 384 = 0x180 bytes, so the address named is that of the
    // fourth block, 0x180 past 0x4000.
    EXPECT_NE(r.err.find("Firmware read-back: the device on " + port +
                         " stopped answering at address 0x004180"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("partial firmware"), std::string::npos) << "the firmware went whole";
    StopDevice();
    EXPECT_TRUE(SameMemory(Region(0), WrittenRegion(firmware, kFirmwareRegionSize)));
    EXPECT_TRUE(SameMemory(Region(1), ErasedConfiguration)) << "the configuration is not written";
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(CliUpdate, PortThatVanishesGivesStatus4) {
    // Forty whole blocks, so the port goes away halfway through the write and not during the
    // read-back.
    const std::string firmware = Bytes(40 * 128, 13);
    Put(Firmware(), firmware);
    Put(Bank(), Bytes(300, 14));
    // The terminal closes after the protection read and 20 firmware blocks.
    std::string port = StartDevice({"--hang-up-after", "21"});
    RunResult r = Run({port, Conf().string(), "--firmware", Firmware().string()});
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_EQ(r.out, port + ": INIT OK; FIRMWARE Error; PROJECT Waiting...\n");
    StopDevice();
    // Of the 21 frames one was the protection read, so 20 * 128 = 2560 bytes arrived and the rest
    // of the region is still erased.
    EXPECT_TRUE(
        SameMemory(Region(0), WrittenRegion(firmware.substr(0, 20 * 128), kFirmwareRegionSize)));
    EXPECT_TRUE(SameMemory(Region(1), ErasedConfiguration));
    EXPECT_TRUE(Leftovers().empty());
}

// Spoiled replies are asked for again, and a spoiled data reply never reaches the read-back:
// the update verifies both images and the device holds them.
TEST_F(CliUpdate, CorruptedRepliesAreRetriedAndTheUpdateVerifies) {
    // 5103 bytes: 39 full blocks and one of 111, so that retries also meet a short last block. The
    // configuration adds 48 full ones, which gives the spoiling enough replies to strike.
    const std::string firmware = Bytes(40 * 128 - 17, 15);
    const std::string bank = Bytes(6144, 16);
    Put(Firmware(), firmware);
    Put(Bank(), bank);
    const struct {
        // The seeds are fixed so that a failing case can be run again with the same switches.
        std::vector<std::string> switches;
        // The device counts its faults under two names: --corrupt is looked up among replies in
        // general, the other switches among data replies.
        const char* counted;
    } cases[] = {
        {{"--corrupt", "5", "--seed", "7"}, "replies spoiled"},
        {{"--non-hex", "10", "--seed", "8"}, "data replies spoiled"},
        {{"--lower-case", "10", "--seed", "9"}, "data replies spoiled"},
        {{"--short-blocks", "5", "--seed", "10"}, "data replies spoiled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switches[0]);
        std::string port = StartDevice(c.switches);
        RunResult r = Run({port, Conf().string(), "--firmware", Firmware().string()}, Program,
                          {"TESSEL_UPDATER_BUDGETS=start=1,data=200"});
        EXPECT_EQ(r.status, 0) << r.err;
        StopDevice();
        // An update that met no fault would pass the remaining checks without a single retry, so
        // the count keeps the case from being empty.
        EXPECT_GE(Reported(c.counted), 3u) << "the faults did happen";
        EXPECT_TRUE(SameMemory(Region(0), WrittenRegion(firmware, kFirmwareRegionSize)));
        EXPECT_TRUE(SameMemory(Region(1), WrittenRegion(bank, kConfigurationRegionSize)));
        EXPECT_TRUE(Leftovers().empty());
    }
}

// A signal stops the transfer after the block on the line: status 4, the part named with what
// the device holds (a partial image, or one written whole whose check was stopped), no read-back
// file left, and the device holds whole blocks of the image.
TEST_F(CliUpdate, SignalStopsThePartUnderWayWithStatus4) {
    // Sixty blocks leave plenty of the transfer to go when the signal arrives after about four of
    // them.
    const std::string firmware = Bytes(60 * 128, 17);
    Put(Firmware(), firmware);
    Put(Bank(), Bytes(300, 18));
    const struct {
        int signal;
        // The log line that is waited for decides which phase the signal hits: the write in the
        // first and third case, the read-back in the second.
        const char* when;
        const char* result;
        const char* reason;
    } cases[] = {
        {SIGTERM, "FIRMWARE: Write in Progress...", "INIT OK; FIRMWARE stopped; PROJECT Waiting...",
         "The device now holds a partial firmware: keep it in boot mode and update it again "
         "before it leaves boot mode.\n"},
        {SIGINT, "FIRMWARE: Read in Progress...", "INIT OK; FIRMWARE stopped; PROJECT Waiting...",
         "Firmware read-back: the image was written whole; only its read-back was stopped, so "
         "it is not verified.\n"},
        // The terminal or the SSH session went away.
        {SIGHUP, "FIRMWARE: Write in Progress...", "INIT OK; FIRMWARE stopped; PROJECT Waiting...",
         "Firmware write: stopped at address 0x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + " at " + c.when);
        std::string port = StartDevice({"--line-rate"});
        // Start returns while the program is running, which Run would not do; Finish collects the
        // output and the status later.
        auto cli = Start({port, Conf().string(), "--firmware", Firmware().string()});
        // The log line only tells that the part has begun. The wait for 4 * 2 * 128 = 1024
        // characters after it makes sure that blocks have really passed.
        ASSERT_TRUE(WaitForErr(c.when));
        // A few blocks into the transfer: each block is about 2 * 128 characters on the line.
        ASSERT_TRUE(device_->WaitForExchange(4 * 2 * 128, 30s)) << "the transfer went on";
        ::kill(cli->Pid(), c.signal);
        RunResult r = Finish(*cli);
        // A program ended by the signal itself would come back as 128 plus its number, 143 for
        // SIGTERM; 4 shows that it stopped on its own terms.
        EXPECT_EQ(r.status, 4) << r.err;
        EXPECT_EQ(r.out, port + ": " + c.result + "\n");
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_TRUE(Leftovers().empty());
        StopDevice();
        const std::string region = Region(0);
        bool whole_blocks = false;
        // How many blocks went through depends on timing, so each possible count is tried. After
        // seven blocks, k = 7 matches: 896 bytes of the image, then 0xFF to the end. A block cut
        // in the middle matches no k, and an untouched region fails because k starts at 1. In the
        // read-back case k = 60 matches.
        for (std::size_t k = 1; k * 128 <= firmware.size() && !whole_blocks; ++k) {
            whole_blocks = region == firmware.substr(0, k * 128) +
                                         std::string(kFirmwareRegionSize - k * 128, '\xFF');
        }
        EXPECT_TRUE(whole_blocks)
            << "the device holds the image's first blocks, each whole (one or more)";
        EXPECT_TRUE(SameMemory(Region(1), ErasedConfiguration));
    }
}

// A bank.bin compiled before the register map last changed is refused before the port is used,
// unless the user says to send it; check warns about it; a current one goes through.
TEST_F(CliUpdate, BankOlderThanTheConfigurationIsRefusedUnlessAllowed) {
    fs::create_directories(Conf());
    tessel::project::WriteParGen(Conf() / "ParGen.xml", tessel::project::ParGenFields{});
    Put(Conf() / "sdo.xml",
        R"(<COBID><ProfiBUS_IN><row Address="1" Add_Profi_Hi="0" Add_Profi_Lo="1"/>)"
        R"(</ProfiBUS_IN><ProfiBUS_OUT/></COBID>)");
    // Run takes the subcommand from this member, and it stays set until it is changed. Here "bank"
    // compiles the image that the rest of the test treats as the old one.
    command_ = "bank";
    ASSERT_EQ(Run({Conf().string()}).status, 0);
    const std::string compiled = ReadWholeFile(Bank());
    command_ = "check";
    // The counterpart to the warning expected below: right after compiling there is none, so the
    // change of sdo.xml must be what brings it on.
    EXPECT_EQ(Run({Conf().string()}).out.find("older"), std::string::npos);
    // What map import does to sdo.xml afterwards.
    Put(Conf() / "sdo.xml",
        R"(<COBID><ProfiBUS_IN><row Address="7" Add_Profi_Hi="2" Add_Profi_Lo="3"/>)"
        R"(</ProfiBUS_IN><ProfiBUS_OUT/></COBID>)");
    RunResult checked = Run({Conf().string()});
    // An outdated image is a warning to check, which still succeeds; update is the command that
    // refuses it.
    EXPECT_EQ(checked.status, 0);
    EXPECT_NE(checked.out.find("warning: bin/bank.bin is older than the configuration"),
              std::string::npos)
        << checked.out;
    command_ = "update";
    // The order is part of the test. The first two cases need the outdated bank.bin, and the last
    // one replaces it.
    const struct {
        const char* name;
        std::vector<std::string> options;
        int status;
    } cases[] = {
        {"outdated", {}, 1},
        {"outdated, sent as it is", {"--no-compile-check"}, 0},
        {"compiled anew", {"--compile"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string port = StartDevice();
        std::vector<std::string> args = {port, Conf().string(), "--no-firmware", "--no-verify"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunResult r = Run(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        StopDevice();
        if (c.status == 1) {
            EXPECT_NE(r.err.find("bank.bin is older than the configuration; use --compile"),
                      std::string::npos)
                << r.err;
            // The refusal comes before the protection read, so not even that frame is counted.
            EXPECT_EQ(Reported("frames"), 0u);
        }
    }
    EXPECT_NE(ReadWholeFile(Bank()), compiled) << "--compile wrote the new map";
    // A current bank.bin goes through without being asked about.
    std::string port = StartDevice();
    EXPECT_EQ(Run({port, Conf().string(), "--no-firmware", "--no-verify"}).status, 0);
    StopDevice();
    // The file is read again here because the last case rewrote it; the device must hold the new
    // map.
    EXPECT_TRUE(
        SameMemory(Region(1), WrittenRegion(ReadWholeFile(Bank()), kConfigurationRegionSize)));
}

// What the configuration check calls an error is neither compiled nor sent: exit 1, the
// checker's lines, bank.bin as it was, not a frame to the device, with and without --compile.
// --no-check goes on, compiling values as the image stores them (their low-order bits). Before,
// IP octet 256, port 65536 and -5 input bytes went onto the device as 0, 0 and 4294967291.
TEST_F(CliUpdate, ConfigurationWithCheckErrorsIsNeitherCompiledNorSentUnlessToldNotToCheck) {
    fs::create_directories(Conf());
    tessel::project::ParGenFields fields;
    // Each of the three values lies outside what its field can hold, one of them below zero, and
    // each is to give one error line.
    fields.TCP_IP_1 = "256";
    fields.TCP_PORT = "65536";
    fields.Profi_NB_IN = "-5";
    tessel::project::WriteParGen(Conf() / "ParGen.xml", fields);
    Put(Conf() / "sdo.xml", "<COBID><ProfiBUS_IN/><ProfiBUS_OUT/></COBID>");
    Put(Firmware(), Bytes(300, 21));
    command_ = "check";
    RunResult checked = Run({Conf().string()});
    ASSERT_EQ(checked.status, 1);
    // The errors come before the warnings in the checker's output, so the text up to the first
    // warning is the errors. Without a warning, find gives npos and the whole output is kept.
    const std::string errors = checked.out.substr(0, checked.out.find("warning: "));
    // The count also makes sure that the prefix compared below is not empty, which would make that
    // comparison weaker.
    ASSERT_EQ(std::count(errors.begin(), errors.end(), '\n'), 3) << errors;
    command_ = "update";
    const std::string compiledAnyway =
        "--no-check: compiled all the same; the image holds the low-order bits of each value, as "
        "its format stores them.\n";
    // The cases build on each other: the first starts without a bank.bin and must not create one,
    // the second compiles it, and the last two find it there.
    const struct {
        const char* name;
        std::vector<std::string> options;
        int status;
        std::string err;  // what standard error starts with, after the checker's lines
    } cases[] = {
        {"compiled",
         {"--compile"},
         1,
         "Nothing was compiled or sent. Correct the configuration, or give --no-check to compile "
         "and send it all the same: the image then holds the low-order bits of each value.\n"},
        {"compiled all the same", {"--compile", "--no-check"}, 0, compiledAnyway},
        {"sent as compiled",
         {},
         1,
         "Nothing was sent. Correct the configuration and compile it again, or give --no-check to "
         "send bin/bank.bin all the same.\n"},
        {"sent all the same",
         {"--no-check"},
         0,
         "--no-check: bin/bank.bin is sent all the same.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Noted before the run, false in the first case and true in the third, so that one check
        // covers "not created" as well as "not removed".
        const bool hadBank = fs::exists(Bank());
        std::string port = StartDevice();
        // --quiet drops the status lines, so standard error starts with the checker's lines and
        // can be compared from its first character.
        std::vector<std::string> args = {port, Conf().string(), "--no-firmware", "--quiet"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunResult r = Run(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_TRUE(r.err.starts_with(errors + c.err)) << r.err;
        StopDevice();
        if (c.status == 1) {
            EXPECT_EQ(Reported("frames"), 0u) << "nothing is sent";
            EXPECT_EQ(fs::exists(Bank()), hadBank) << "nothing is compiled";
        } else {
            EXPECT_TRUE(SameMemory(Region(1),
                                   WrittenRegion(ReadWholeFile(Bank()), kConfigurationRegionSize)));
        }
    }
    const std::string image = ReadWholeFile(Bank());
    // The span does not own its bytes; the string it looks into has to stay alive while the image
    // is decoded.
    const auto decoded = tessel::outputs::DecodeImage(
        std::span(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()));
    // 256 is 0x100 and its low eight bits are 0; 65536 is 0x10000 and its low sixteen bits are 0.
    EXPECT_EQ(decoded.Setting("TCP_IP_1"), 0);
    EXPECT_EQ(decoded.Setting("TCP_PORT"), 0);
    // The firmware alone leaves the configuration out, and so its check.
    std::string port = StartDevice();
    // The configuration folder still holds the three bad values, so success here shows that they
    // were not looked at.
    RunResult firmwareOnly =
        Run({port, Conf().string(), "--no-config", "--firmware", Firmware().string(), "--quiet"});
    EXPECT_EQ(firmwareOnly.status, 0) << firmwareOnly.err;
    StopDevice();
}

}  // namespace
