// The update sequence without a window: device check, firmware, configuration, each read back.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "serial_updater/BootWorker.h"
#include "serial_updater/Outcome.h"
#include "serial_updater/UpdateArguments.h"
#include "serial_updater/UpdateStatus.h"

// The update sequence that every front end runs (the updater's window on a thread of its own,
// tessel-cli update on its main thread): it creates the worker, checks the device's protection
// word, writes the firmware and the configuration image, reads each back and compares, decides
// what follows a failure, and ends in one SequenceOutcome. It does all its waiting itself; the
// front end only shows what it is handed, through SequenceFront, and says when to stop.
namespace updater {

// Fixed waits of the update sequence: the boot loader's start after the port is opened (a run may
// set another, TimeBudgets::portStart), the protection reply (the word is judged after this wait,
// and not before its read has ended: the sequence then looks every kProtectionPoll), and the
// pause after each step.
inline constexpr std::chrono::milliseconds kPortStartWait = TimeBudgets{}.portStart;
inline constexpr std::chrono::milliseconds kProtectionReplyWait{50};
inline constexpr std::chrono::milliseconds kProtectionPoll{1};
inline constexpr std::chrono::milliseconds kStepPause{500};
// How often a wait looks at the front end's stop and at the worker, and how often the progress of
// a transfer is handed on.
inline constexpr std::chrono::milliseconds kWaitSlice{5};
inline constexpr std::chrono::milliseconds kProgressInterval{100};

// FirmwareRead and ProjectRead read a device back without writing to it (ReadSequence.h).
enum class TransferKind {
    FirmwareWrite,
    FirmwareReadBack,
    ProjectWrite,
    ProjectReadBack,
    FirmwareRead,
    ProjectRead
};

// Where a transfer is: its range, the address of the next block, how that block's tries go and
// how long it has waited without a block done.
struct TransferProgress {
    TransferKind what = TransferKind::FirmwareWrite;
    std::uint32_t start = 0, end = 0, address = 0;
    RetryState retrying;
    std::chrono::steady_clock::duration elapsed{};        // since the transfer began
    std::chrono::steady_clock::duration sinceProgress{};  // since the last block was done
    bool ended = false;  // the last report of a transfer, handed on when it has ended
};

// What a front end is handed by the sequence, on the sequence's thread.
class SequenceFront {
  public:
    virtual ~SequenceFront() = default;
    // The three status codes (UpdateStatus.h), after every change.
    virtual void ShowStatus(int init_status, int firmware_status, int project_status) = 0;
    // The progress display starts again from nothing.
    virtual void ResetProgress() {}
    // The transfer under way, every kProgressInterval and once more when it has ended.
    virtual void ShowProgress(const TransferProgress&) {}
    // Asked at least every kWaitSlice while the sequence waits; true ends it where it is.
    virtual bool StopRequested() { return false; }
};

// The device check, judged once the protection read has ended (or never did): a port that did not
// open; a read that failed on the line, told by how (no answer, refusals, spoiled replies, the
// line gone); a protection word this updater may not write to; or a device that is ready. A slow
// device is judged by its word, never by how soon it answered.
struct ProtectionRead {
    bool portOpened = false;
    std::string portError;
    bool ended = false;
    TransferEnd end;
    std::int32_t word = -1;
};
PartOutcome JudgeDevice(const ProtectionRead& read);

// The outcome of a transfer that did not run to its end on the line: the line gone, refusals,
// spoiled replies, or else no answer, at the block it was lost at after its tries.
PartOutcome TransferFailure(PartName part, Step step, const TransferEnd& end);

// The configuration is written only when the firmware was not asked for or arrived whole: after
// a firmware that failed the device holds no known image, and the configuration waits.
bool ConfigurationMayFollow(const PartOutcome& firmware);

struct SequenceResult {
    SequenceOutcome outcome;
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
// line showing "Error". A stopped sequence abandons its transfer and leaves no read-back file
// behind.
SequenceResult RunUpdateSequence(const UpdateArguments& options, SequenceFront& front,
                                 const WorkerMaker& make_worker = {});

}  // namespace updater
