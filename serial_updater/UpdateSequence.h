// The update sequence without a window: device check, firmware, configuration, each read back.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "serial_updater/BootWorker.h"
#include "serial_updater/UpdateArguments.h"
#include "serial_updater/UpdateStatus.h"

// The update sequence that every front end runs (the updater's window, tessel-cli update): it
// creates the worker, checks the device's protection word, writes the firmware and the
// configuration image, reads each back and compares, and decides what follows a failure. The
// front end only waits, shows and follows progress, through SequenceFront.
namespace updater {

// Fixed waits of the update sequence: the boot loader's start after the port is opened (a run may
// set another, TimeBudgets::portStart), the protection reply (the word is judged after this wait,
// and not before its read has ended: the sequence then looks every kProtectionPoll), and the
// pause after each step.
inline constexpr std::chrono::milliseconds kPortStartWait = TimeBudgets{}.portStart;
inline constexpr std::chrono::milliseconds kProtectionReplyWait{50};
inline constexpr std::chrono::milliseconds kProtectionPoll{1};
inline constexpr std::chrono::milliseconds kStepPause{500};

// FirmwareRead and ProjectRead read a device back without writing to it (ReadSequence.h).
enum class TransferKind {
    FirmwareWrite,
    FirmwareReadBack,
    ProjectWrite,
    ProjectReadBack,
    FirmwareRead,
    ProjectRead
};

// What a front end does for the sequence. Each call returns when it is done; a front end that
// wants the sequence ended says so through StopRequested, which the sequence asks after every
// wait and transfer.
class SequenceFront {
  public:
    virtual ~SequenceFront() = default;
    // The three status codes (UpdateStatus.h), after every change.
    virtual void ShowStatus(int init_status, int firmware_status, int project_status) = 0;
    // Waits this long.
    virtual void Pause(std::chrono::milliseconds time) = 0;
    // The progress display starts again from nothing.
    virtual void ResetProgress() {}
    // Follows the worker's transfer until its Request is Idle again.
    virtual void FollowTransfer(const BootWorker& worker, TransferKind what) = 0;
    virtual bool StopRequested() { return false; }
};

// How one part (firmware, configuration) ended.
enum class PartResult {
    NotAsked,            // the command line did not ask for it
    NotReached,          // the device was refused or not found, or an earlier part failed
    Ok,                  // written, and read back equal when asked
    FileMissing,         // the image file does not exist
    Empty,               // the image holds no byte; nothing was sent
    TooLong,             // the image is longer than its region; nothing was sent
    NotStarted,          // the image could not be opened for reading
    WriteFailed,         // the worker gave the write up
    ReadBackNotStarted,  // the read-back file could not be created; nothing was sent
    ReadBackFailed,      // the worker gave the read-back up
    ReadBackFileFailed,  // the read-back file could not be written (Reason names it); not the line
    Differs,             // the read-back differs from the image
    NotAnImage,          // read: the region holds no image of ours; nothing more was read
    Stopped,             // the front end stopped the sequence during this part
    CheckStopped,        // written whole, then stopped before its read-back had ended
};

// Whether the front end stopped the sequence during this part, in its write or its check.
inline bool WasStopped(PartResult part) {
    return part == PartResult::Stopped || part == PartResult::CheckStopped;
}

// How the device check ended; Stopped: the sequence was stopped before the device was judged;
// NotTried: a part's files were refused before the port was opened (SequenceResult::Reason).
enum class DeviceResult { Ready, NotFound, Protected, Stopped, NotTried };

// The device check, judged once the protection read has ended: a refused protection word (also
// -1, a read that never ended) stops the update as protected; otherwise a port that did not open
// is "Device Not Found"; otherwise a device that did not answer at all (absent, or not in its boot
// loader) counts as protected too. A slow device is judged by its word, never by how soon it
// answered.
DeviceResult JudgeDevice(std::int32_t protection_word, int port_ok, bool answered);

// The configuration is written only when the firmware was not asked for or arrived whole: after
// a firmware that failed the device holds no known image, and the configuration waits.
bool ConfigurationMayFollow(int firmware_status);

struct SequenceResult {
    DeviceResult Device = DeviceResult::Stopped;
    PartResult Firmware = PartResult::NotAsked;
    PartResult Project = PartResult::NotAsked;
    std::string PortError;  // the system's reason when the port did not open
    std::string Reason;     // why a part was refused or failed for its files, in words
    // The worker, idle and still holding the port (none after a stop): a front end that keeps the
    // port until it ends keeps this.
    std::unique_ptr<BootWorker> Worker;
};

using WorkerMaker = std::function<std::unique_ptr<BootWorker>(const std::string& port)>;

// Runs the whole sequence once for the command line's options. make_worker gives the worker for
// the port (by default the machine's serial port, with the time limits of this run,
// BudgetsForThisRun). Before the port is opened, each image asked for must hold something and
// each read-back file is created with room for the read-back on the disk (beside its image, else
// in a private temporary folder); a part refused there ends the sequence with nothing sent, its
// line showing "Error". A stopped sequence
// abandons its transfer and leaves no read-back file behind.
SequenceResult RunUpdateSequence(const UpdateArguments& options, SequenceFront& front,
                                 const WorkerMaker& make_worker = {});

}  // namespace updater
