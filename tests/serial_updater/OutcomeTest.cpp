// The outcome of a run on the device as one value: its exit status, its words and its line.
#include <gtest/gtest.h>

#include <set>

#include "platform/Paths.h"
#include "serial_updater/BootProtocol.h"
#include "serial_updater/OutcomeLine.h"
#include "serial_updater/OutcomeText.h"
#include "serial_updater/UpdateSequence.h"

using namespace updater;

namespace {

PartOutcome Part(PartName name, OutcomeKind kind, Step step = Step::None,
                 std::optional<std::uint32_t> address = std::nullopt, int tries = 0) {
    return {name, kind, step, address, tries};
}

// An update whose device check passed and whose firmware ended as `firmware`.
SequenceOutcome AfterFirmware(const PartOutcome& firmware) {
    SequenceOutcome outcome;
    outcome.port = "/dev/ttyUSB0";
    outcome.device = Part(PartName::Device, OutcomeKind::Ready, Step::Check);
    outcome.firmware = firmware;
    outcome.configuration =
        Part(PartName::Configuration,
             ConfigurationMayFollow(firmware) ? OutcomeKind::Verified : OutcomeKind::NotReached);
    return outcome;
}

SequenceOutcome AtTheCheck(const PartOutcome& device) {
    SequenceOutcome outcome;
    outcome.port = "/dev/ttyUSB0";
    outcome.device = device;
    outcome.firmware = Part(PartName::Firmware, OutcomeKind::NotReached);
    outcome.configuration = Part(PartName::Configuration, OutcomeKind::NotReached);
    return outcome;
}

PartOutcome WithPath(PartOutcome part, std::string path, std::string detail = {}) {
    part.path = std::move(path);
    part.detail = std::move(detail);
    return part;
}

PartOutcome Refused(PartOutcome part, int count) {
    part.count = count;
    return part;
}

}  // namespace

// Every failure has its exit status, the one tessel-cli's README gives scripts; what failed first
// decides, and a part not reached is no failure of its own.
TEST(Outcome, EachKindEndsWithTheDocumentedStatus) {
    const auto fw = [](OutcomeKind kind, Step step = Step::Write) {
        return AfterFirmware(Part(PartName::Firmware, kind, step, 0x4080, 3));
    };
    const auto check = [](OutcomeKind kind) {
        return AtTheCheck(Part(PartName::Device, kind, Step::Check, kProtectionAddress, 1));
    };
    SequenceOutcome configurationDiffers = fw(OutcomeKind::Verified);
    configurationDiffers.configuration.kind = OutcomeKind::ReadBackDiffers;
    SequenceOutcome read = AtTheCheck(Part(PartName::Device, OutcomeKind::Ready, Step::Check));
    read.mode = SequenceOutcome::Mode::Read;
    read.firmware.kind = OutcomeKind::NotAsked;
    const struct {
        const char* name;
        SequenceOutcome outcome;
        int status;
    } cases[] = {
        {"verified", fw(OutcomeKind::Verified), 0},
        {"written, no read-back asked", fw(OutcomeKind::Written), 0},
        {"firmware not asked", fw(OutcomeKind::NotAsked), 0},
        {"protection word", check(OutcomeKind::ProtectionRefused), 3},
        {"no answer at the check", check(OutcomeKind::NoAnswer), 3},
        {"refusals at the check", check(OutcomeKind::RefusedByDevice), 3},
        {"spoiled replies at the check", check(OutcomeKind::SpoiledReplies), 3},
        {"line gone at the check", check(OutcomeKind::PortLost), 3},
        {"port not opened", check(OutcomeKind::PortNotOpened), 5},
        {"stopped before the check", check(OutcomeKind::Stopped), 4},
        {"no answer in the write", fw(OutcomeKind::NoAnswer), 4},
        {"refused in the write", fw(OutcomeKind::RefusedByDevice), 4},
        {"line gone in the read-back", fw(OutcomeKind::PortLost, Step::ReadBack), 4},
        {"read-back differs", fw(OutcomeKind::ReadBackDiffers, Step::ReadBack), 4},
        {"read-back file failed", fw(OutcomeKind::ReadBackFileFailed, Step::ReadBack), 4},
        {"stopped in the write", fw(OutcomeKind::Stopped), 4},
        {"stopped in the read-back", fw(OutcomeKind::Stopped, Step::ReadBack), 4},
        {"configuration differs", configurationDiffers, 4},
        {"image missing", fw(OutcomeKind::FileMissing), 1},
        {"image empty", fw(OutcomeKind::FileEmpty), 1},
        {"image too long", fw(OutcomeKind::FileTooLong), 1},
        {"image unreadable", fw(OutcomeKind::FileUnreadable), 1},
        {"no read-back file", fw(OutcomeKind::ReadBackNotCreated, Step::ReadBack), 1},
        {"read: no image",
         [&] {
             SequenceOutcome o = read;
             o.configuration = Part(PartName::Configuration, OutcomeKind::NotAnImage, Step::Read);
             return o;
         }(),
         6},
        {"read: folder refused",
         [&] {
             SequenceOutcome o = read;
             o.configuration =
                 Part(PartName::Configuration, OutcomeKind::FolderRefused, Step::Read);
             return o;
         }(),
         1},
        {"read: read whole",
         [&] {
             SequenceOutcome o = read;
             o.configuration = Part(PartName::Configuration, OutcomeKind::Read, Step::Read);
             return o;
         }(),
         0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExitStatus(c.outcome), c.status) << c.name;
        EXPECT_EQ(Succeeded(c.outcome), c.status == 0) << c.name;
    }
}

// The device check tells a silent port from a refused protection word, and both from refusals,
// spoiled replies and a line that went away.
TEST(Outcome, DeviceCheckTellsWhyTheDeviceCannotBeUsed) {
    const auto accepted = static_cast<std::int32_t>(kAcceptedProtection);
    const TransferEnd silent{true, false, false, kProtectionAddress, 1, 0, 0};
    const TransferEnd refusing{true, false, false, kProtectionAddress, 9, 9, 0};
    const TransferEnd spoiling{true, false, false, kProtectionAddress, 9, 0, 9};
    const TransferEnd gone{true, true, false, kProtectionAddress, 1, 0, 0};
    const struct {
        ProtectionRead read;
        OutcomeKind kind;
    } cases[] = {
        {{true, "", true, {}, 0}, OutcomeKind::Ready},
        {{true, "", true, {}, accepted}, OutcomeKind::Ready},
        {{true, "", true, {}, accepted ^ 1}, OutcomeKind::ProtectionRefused},
        {{true, "", true, {}, 0x12345678}, OutcomeKind::ProtectionRefused},
        {{true, "", true, silent, 0}, OutcomeKind::NoAnswer},  // absent, or not in boot mode
        {{true, "", true, refusing, 0}, OutcomeKind::RefusedByDevice},
        {{true, "", true, spoiling, 0}, OutcomeKind::SpoiledReplies},
        {{true, "", true, gone, 0}, OutcomeKind::PortLost},
        {{true, "", false, {}, -1}, OutcomeKind::NoAnswer},  // the read never came back
        {{false, "/dev/ttyS9: No such file or directory", true, silent, 0},
         OutcomeKind::PortNotOpened},
    };
    for (const auto& c : cases) {
        const PartOutcome device = JudgeDevice(c.read);
        EXPECT_EQ(device.kind, c.kind) << WordOf(c.kind);
        EXPECT_EQ(device.step, Step::Check);
    }
    const PartOutcome refused = JudgeDevice(cases[3].read);
    EXPECT_EQ(refused.word, 0x12345678u);
    const PartOutcome refusals = JudgeDevice(cases[5].read);
    EXPECT_EQ(refusals.count, 9);
    EXPECT_EQ(refusals.address, kProtectionAddress);
    EXPECT_EQ(JudgeDevice(cases[9].read).detail, "/dev/ttyS9: No such file or directory");
}

TEST(Outcome, ConfigurationFollowsOnlyAWholeOrUnaskedFirmware) {
    for (const auto& [kind, follows] :
         std::vector<std::pair<OutcomeKind, bool>>{{OutcomeKind::NotAsked, true},
                                                   {OutcomeKind::Verified, true},
                                                   {OutcomeKind::Written, true},
                                                   {OutcomeKind::NoAnswer, false},
                                                   {OutcomeKind::ReadBackDiffers, false},
                                                   {OutcomeKind::FileMissing, false},
                                                   {OutcomeKind::Stopped, false}}) {
        EXPECT_EQ(ConfigurationMayFollow(Part(PartName::Firmware, kind)), follows) << WordOf(kind);
    }
}

// A line that another program reads gives back the same value, whatever the names hold.
TEST(OutcomeLine, CarriesEveryFieldBackAndForth) {
    SequenceOutcome odd = AfterFirmware(
        WithPath(Part(PartName::Firmware, OutcomeKind::ReadBackFileFailed, Step::ReadBack),
                 "/home/ünö/MAS TER/USB 100%;a=b.b79", "cannot write: No space left on device"));
    odd.port = "/dev/serial/by-id/usb-FTDI_FT232R USB_UART-if00";
    SequenceOutcome refused =
        AtTheCheck(Part(PartName::Device, OutcomeKind::ProtectionRefused, Step::Check));
    refused.device.word = 0xFFFFFFFF;
    SequenceOutcome read = AtTheCheck(Part(PartName::Device, OutcomeKind::Ready, Step::Check));
    read.mode = SequenceOutcome::Mode::Read;
    read.configuration = Refused(
        Part(PartName::Configuration, OutcomeKind::RefusedByDevice, Step::Read, 0x24080, 9), 7);
    const SequenceOutcome cases[] = {
        AfterFirmware(Part(PartName::Firmware, OutcomeKind::Verified, Step::ReadBack)),
        AfterFirmware(Part(PartName::Firmware, OutcomeKind::NoAnswer, Step::Write, 0x4080, 3)),
        AfterFirmware(WithPath(Part(PartName::Firmware, OutcomeKind::FileMissing, Step::Write),
                               "C:\\Tessel\\MASTER\\sim4810.sim", "is a folder, not a file")),
        odd,
        refused,
        read,
    };
    for (const SequenceOutcome& outcome : cases) {
        const std::string line = FormatOutcomeLine(outcome);
        EXPECT_TRUE(line.starts_with("OUTCOME: status=")) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        const auto back = ParseOutcomeLine(line);
        ASSERT_TRUE(back) << line;
        EXPECT_EQ(*back, outcome) << line;
    }
    EXPECT_EQ(FormatOutcomeLine(cases[1]),
              "OUTCOME: status=4 mode=update port=/dev/ttyUSB0 device=ready;step=check "
              "firmware=no-answer;step=write;address=0x4080;tries=3 "
              "configuration=not-reached");
    // Among the status lines of a run, the last outcome line counts.
    const std::string output = "INIT: OK\nFIRMWARE: Error\n" + FormatOutcomeLine(cases[0]) + "\n" +
                               FormatOutcomeLine(cases[1]) + "\r\n";
    EXPECT_EQ(FindOutcome(output), cases[1]);
    EXPECT_EQ(FindOutcome("INIT: OK\nPROJECT: OK\n"), std::nullopt);
}

TEST(OutcomeLine, WhatIsNoOutcomeIsNoneAndUnknownKeysPass) {
    const std::string good = FormatOutcomeLine(
        AfterFirmware(Part(PartName::Firmware, OutcomeKind::NoAnswer, Step::Write, 0x4080, 3)));
    for (const std::string& line : {
             std::string("OUTCOME: "),
             std::string("OUTCOME: status=0 mode=update port=x device=ready firmware=verified"),
             std::string("OUTCOME: status=0 mode=sideways port=x device=ready firmware=verified "
                         "configuration=verified"),
             std::string("OUTCOME: status=4 mode=update port=x device=fine firmware=verified "
                         "configuration=verified"),
             std::string("OUTCOME: status=4 mode=update port=x device=ready firmware=no-answer;"
                         "address=4080 configuration=verified"),
             std::string("OUTCOME: status=4 mode=update port=x device=ready firmware=no-answer;"
                         "tries=three configuration=verified"),
             std::string("OUTCOME: status=4 mode=update port=%4 device=ready firmware=verified "
                         "configuration=verified"),
         }) {
        EXPECT_EQ(ParseOutcomeLine(line), std::nullopt) << line;
    }
    // A later program may say more; this reader takes what it knows.
    const auto more = ParseOutcomeLine(good + " duration=12.5");
    ASSERT_TRUE(more);
    EXPECT_EQ(more->firmware.tries, 3);
    const auto field = ParseOutcomeLine(
        "OUTCOME: status=0 mode=update port=x device=ready;seconds=3 firmware=verified "
        "configuration=verified");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->device.kind, OutcomeKind::Ready);
}

// Each failure says what happened, where and what to do; no two say the same; only a firmware
// left partial warns that the device must be updated again before it leaves boot mode.
TEST(OutcomeText, EachFailureSaysWhatWhereAndWhatToDo) {
    const auto& texts = tessel::BuiltInTexts();
    const auto check = [](OutcomeKind kind) {
        return AtTheCheck(Part(PartName::Device, kind, Step::Check, kProtectionAddress, 1));
    };
    const auto fw = [](PartOutcome part) { return AfterFirmware(part); };
    SequenceOutcome protection = check(OutcomeKind::ProtectionRefused);
    protection.device.word = 0x12345678;
    SequenceOutcome notOpened = check(OutcomeKind::PortNotOpened);
    notOpened.device.detail = "No such file or directory";
    const std::string image = "/p/MASTER/sim4810.sim";
    // The reasons name files with the system's separators.
    const std::string shown = tessel::platform::ShownPath(image);
    const std::string shownBank = tessel::platform::ShownPath("/b/bank.bin");
    const struct {
        const char* name;
        SequenceOutcome outcome;
        std::vector<std::string> says;
        bool partial;
    } cases[] = {
        {"no answer at the check",
         check(OutcomeKind::NoAnswer),
         {"No answer from the device on /dev/ttyUSB0. Check the cable and the port, and that the "
          "device is in boot mode (jumper or DIP switch), then run the update again."},
         false},
        {"protection word",
         protection,
         {"The device refuses: its protection word 0x12345678 is not accepted."},
         false},
        {"port not opened", notOpened, {"/dev/ttyUSB0", "No such file or directory"}, false},
        {"refusals at the check",
         AtTheCheck(Refused(Part(PartName::Device, OutcomeKind::RefusedByDevice, Step::Check,
                                 kProtectionAddress, 9),
                            9)),
         {"/dev/ttyUSB0", "\"ERR.\" 9 times"},
         false},
        {"spoiled at the check", check(OutcomeKind::SpoiledReplies), {"spoiled"}, false},
        {"line gone at the check", check(OutcomeKind::PortLost), {"went away"}, false},
        {"stopped before the check", check(OutcomeKind::Stopped), {"Stopped"}, false},
        {"no answer in the firmware write",
         fw(Part(PartName::Firmware, OutcomeKind::NoAnswer, Step::Write, 0x4200, 3)),
         {"Firmware write:", "/dev/ttyUSB0", "0x004200", "3 tries", "boot mode"},
         true},
        {"refused in the configuration read-back",
         [] {
             SequenceOutcome o = AfterFirmware(Part(PartName::Firmware, OutcomeKind::Verified));
             o.configuration = Refused(Part(PartName::Configuration, OutcomeKind::RefusedByDevice,
                                            Step::ReadBack, 0x24080, 9),
                                       5);
             return o;
         }(),
         {"Configuration read-back:", "0x024080", "\"ERR.\" 5 times in 9 tries"},
         false},
        {"spoiled in the firmware read-back",
         fw(Part(PartName::Firmware, OutcomeKind::SpoiledReplies, Step::ReadBack, 0x4100, 9)),
         {"Firmware read-back:", "0x004100", "spoiled"},
         false},
        {"line gone in the firmware write",
         fw(Part(PartName::Firmware, OutcomeKind::PortLost, Step::Write, 0x4a00, 1)),
         {"Firmware write:", "/dev/ttyUSB0", "0x004A00", "went away"},
         true},
        {"firmware differs",
         fw(Part(PartName::Firmware, OutcomeKind::ReadBackDiffers, Step::ReadBack, 0x4011)),
         {"0x004011"},
         true},
        {"stopped in the firmware write",
         fw(Part(PartName::Firmware, OutcomeKind::Stopped, Step::Write, 0x4300)),
         {"Firmware write:", "stopped", "0x004300"},
         true},
        {"stopped in the firmware read-back",
         fw(Part(PartName::Firmware, OutcomeKind::Stopped, Step::ReadBack, 0x4300)),
         {"written whole; only its read-back was stopped"},
         false},
        {"firmware image missing",
         fw(WithPath(Part(PartName::Firmware, OutcomeKind::FileMissing, Step::Write), image)),
         {"The firmware image \"" + shown + "\" was not found."},
         false},
        {"firmware image a folder",
         fw(WithPath(Part(PartName::Firmware, OutcomeKind::FileMissing, Step::Write), image,
                     "is a folder, not a file")),
         {"\"" + shown + "\"", "is a folder, not a file"},
         false},
        {"configuration image missing",
         [&] {
             SequenceOutcome o = AfterFirmware(Part(PartName::Firmware, OutcomeKind::NotAsked));
             o.configuration =
                 WithPath(Part(PartName::Configuration, OutcomeKind::FileMissing, Step::Write),
                          "/b/bank.bin");
             return o;
         }(),
         {"The configuration image \"" + shownBank + "\" was not found.", "tessel-cli bank"},
         false},
        {"image empty",
         fw(WithPath(Part(PartName::Firmware, OutcomeKind::FileEmpty, Step::Write), image)),
         {"\"" + shown + "\" is empty"},
         false},
        {"image too long",
         fw(Refused(
             WithPath(Part(PartName::Firmware, OutcomeKind::FileTooLong, Step::Write), image),
             131073)),
         {"131073 bytes", "(131072)"},
         false},
        {"read-back file not kept",
         fw(WithPath(Part(PartName::Firmware, OutcomeKind::ReadBackFileFailed, Step::ReadBack),
                     "/p/USB1.b79", "cannot write \"/p/USB1.b79\": File too large")),
         {"Firmware read-back:", "File too large"},
         false},
    };
    std::set<std::string> seen;
    for (const auto& c : cases) {
        const std::string reason = ReasonText(c.outcome, texts);
        for (const std::string& part : c.says)
            EXPECT_NE(reason.find(part), std::string::npos) << c.name << ": " << reason;
        EXPECT_EQ(reason.find("The device now holds a partial firmware") != std::string::npos,
                  c.partial)
            << c.name << ": " << reason;
        EXPECT_EQ(LeavesPartialFirmware(c.outcome), c.partial) << c.name;
        EXPECT_TRUE(seen.insert(reason).second) << c.name << " says what another case says";
        EXPECT_EQ(NotRunNote(c.outcome.configuration, texts),
                  c.outcome.configuration.kind == OutcomeKind::NotReached ? "will not run" : "")
            << c.name;
    }
    EXPECT_EQ(ReasonText(AfterFirmware(Part(PartName::Firmware, OutcomeKind::Verified)), texts),
              "Done: everything asked for was written and verified.");
}

TEST(OutcomeText, RetryNoticeNamesTheTryAndHowTheLastWent) {
    const auto& texts = tessel::BuiltInTexts();
    EXPECT_EQ(RetryNotice(0x4080, {0, TryFault::None}, texts), "");
    EXPECT_EQ(RetryNotice(0x4080, {2, TryFault::Silence}, texts),
              "No answer at 0x004080: trying again (try 3 of at most 9).");
    EXPECT_NE(RetryNotice(0x4080, {1, TryFault::Refused}, texts).find("\"ERR.\""),
              std::string::npos);
    EXPECT_NE(RetryNotice(0x4080, {1, TryFault::Spoiled}, texts).find("spoiled"),
              std::string::npos);
    EXPECT_EQ(WaitingNotice(0x24000, texts), "Waiting for the device to answer at 0x024000 ...");
}
