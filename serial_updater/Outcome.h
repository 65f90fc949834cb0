// What one run on the device came to: a plain value per part, of which everything shown is a view.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The outcome of an update or a read, one value for each part (the device check, the firmware,
// the configuration), each with what a reader needs to say what happened and where: the address,
// the tries, the port, the file. The updater's window, tessel-cli's text and exit status, the
// line the updater hands the configurator and the configurator's serial dialog are all made from
// it (OutcomeText.h, OutcomeLine.h); none of them decides from a status line's text or code.
namespace updater {

enum class PartName { Device, Firmware, Configuration };

// Where in its part a run ended: the device check, the write of an image, its read-back, or a
// read of what the device holds (the read mode, tessel-cli read and verify).
enum class Step { None, Check, Write, ReadBack, Read };

enum class OutcomeKind {
    NotAsked,            // the command line did not ask for this part
    NotReached,          // it will not run: the device check or an earlier part failed
    Ready,               // the device check passed
    Verified,            // written and read back equal
    Read,                // a read: read whole
    Written,             // written whole and not read back (none was asked for)
    ProtectionRefused,   // the device's protection word (`word`) is not one this updater may write
    PortNotOpened,       // `port` cannot be opened; `detail` is the system's reason
    NoAnswer,            // nothing came in `tries` tries of the block at `address`
    SpoiledReplies,      // replies came at `address`, none of them fitting, in `tries` tries
    RefusedByDevice,     // the device answered "ERR." `count` times in `tries` tries at `address`
    PortLost,            // the line went away at `address` (an adapter unplugged)
    ReadBackDiffers,     // the device holds other bytes than the image, the first at `address`
    FileMissing,         // the image `path` is not there; `detail` says what stands there, if any
    FileEmpty,           // the image `path` holds no byte
    FileTooLong,         // the image `path` has `count` bytes, more than its region holds
    FileUnreadable,      // the image `path` cannot be read; `detail` is the system's reason
    ReadBackNotCreated,  // the read-back file could be created nowhere; `detail` names the places
    ReadBackFileFailed,  // the read-back file `path` could not be written; `detail` says why
    NotAnImage,          // a read: the region holds no configuration image of ours; `detail`
    FolderRefused,       // a read: the folder `path` cannot take what was read; `detail` says why
    // Stopped by the user (a signal, the window closed) in its `step`, at `address`; stopped in
    // its read-back, the image was written whole.
    Stopped,
};

struct PartOutcome {
    PartOutcome() = default;
    PartOutcome(PartName name, OutcomeKind what = OutcomeKind::NotAsked, Step where = Step::None,
                std::optional<std::uint32_t> at = std::nullopt, int tried = 0)
        : part(name), kind(what), step(where), address(at), tries(tried) {}

    PartName part = PartName::Device;
    OutcomeKind kind = OutcomeKind::NotAsked;
    Step step = Step::None;
    std::optional<std::uint32_t> address;  // the device address it happened at
    int tries = 0;
    int count = 0;           // "ERR." replies, or the bytes of an image too long
    std::uint32_t word = 0;  // the protection word that was refused
    std::string path;        // the file or folder it is about
    std::string detail;      // the system's reason, or what stands where a file should be
    bool operator==(const PartOutcome&) const = default;
};

// The whole run: an update (device check, firmware, configuration) or a read of the device.
struct SequenceOutcome {
    enum class Mode { Update, Read };
    Mode mode = Mode::Update;
    std::string port;
    PartOutcome device{PartName::Device};
    PartOutcome firmware{PartName::Firmware};
    PartOutcome configuration{PartName::Configuration};
    bool operator==(const SequenceOutcome&) const = default;
};

// Whether the part came to what was asked of it (or nothing was).
bool Succeeded(const PartOutcome& part);
// Whether every part did: nothing failed, nothing was stopped.
bool Succeeded(const SequenceOutcome& outcome);

// The part that failed first (the device check, then the firmware, then the configuration);
// nothing when none failed. A part NotReached is no failure of its own.
const PartOutcome* FirstFailure(const SequenceOutcome& outcome);

// Whether the firmware in the device is no longer whole: its write did not end, or what was
// written reads back otherwise. The device must then be updated again before it leaves its boot
// mode.
bool LeavesPartialFirmware(const SequenceOutcome& outcome);

// tessel-cli's exit status of the outcome, which Ser_4810_Update ends with too. An update: 0 when
// every part asked for was written (and verified when asked), 1 a failure found before anything
// was written (an image or a read-back file), 3 the device check failed on the device (its
// protection word, no answer, refusals, spoiled replies, the line gone), 4 a part failed or the
// run was stopped, 5 the port cannot be opened. A read also gives 6 for a region that holds no
// image of ours and 1 for a folder that cannot take what was read.
int ExitStatus(const SequenceOutcome& outcome);

// The words of the value in files and lines that programs read ("no-answer", "firmware",
// "read-back"), and back; nothing for a word that names none.
const char* WordOf(PartName part);
const char* WordOf(Step step);
const char* WordOf(OutcomeKind kind);
std::optional<PartName> PartNamed(std::string_view word);
std::optional<Step> StepNamed(std::string_view word);
std::optional<OutcomeKind> KindNamed(std::string_view word);

}  // namespace updater
