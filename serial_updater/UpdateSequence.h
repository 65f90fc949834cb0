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
// front end only waits, shows and follows progress, through Sequence_Front.
namespace updater {

// Fixed waits of the update sequence: the boot loader's start after the port is opened, the
// protection reply (the word is judged after this wait, and not before its read has ended: the
// sequence then looks every Protection_Poll), and the pause after each step.
inline constexpr std::chrono::milliseconds Port_Start_Wait{1200};
inline constexpr std::chrono::milliseconds Protection_Reply_Wait{50};
inline constexpr std::chrono::milliseconds Protection_Poll{1};
inline constexpr std::chrono::milliseconds Step_Pause{500};

enum class Transfer_Kind { Firmware_Write, Firmware_Read_Back, Project_Write, Project_Read_Back };

// What a front end does for the sequence. Each call returns when it is done; a front end that
// wants the sequence ended says so through Stop_Requested, which the sequence asks after every
// wait and transfer.
class Sequence_Front {
  public:
    virtual ~Sequence_Front() = default;
    // The three status codes (UpdateStatus.h), after every change.
    virtual void Show_Status(int init_status, int firmware_status, int project_status) = 0;
    // Waits this long.
    virtual void Pause(std::chrono::milliseconds time) = 0;
    // The progress display starts again from nothing.
    virtual void Reset_Progress() {}
    // Follows the worker's transfer until its Request is Idle again.
    virtual void Follow_Transfer(const BootWorker& worker, Transfer_Kind what) = 0;
    virtual bool Stop_Requested() { return false; }
};

// How one part (firmware, configuration) ended.
enum class Part_Result {
    Not_Asked,              // the command line did not ask for it
    Not_Reached,            // the device was refused or not found, or an earlier part failed
    Ok,                     // written, and read back equal when asked
    File_Missing,           // the image file does not exist
    Too_Long,               // the image is longer than its region; nothing was sent
    Not_Started,            // the image could not be opened for reading
    Write_Failed,           // the worker gave the write up
    Read_Back_Not_Started,  // the read-back file could not be created
    Read_Back_Failed,       // the worker gave the read-back up
    Differs,                // the read-back differs from the image
    Stopped,                // the front end stopped the sequence during this part
};

// How the device check ended; Stopped: the sequence was stopped before the device was judged.
enum class Device_Result { Ready, Not_Found, Protected, Stopped };

// The device check, judged once the protection read has ended: a refused protection word (also
// -1, a read that never ended) stops the update as protected; otherwise a port that did not open
// is "Device Not Found"; otherwise a device that did not answer at all (absent, or not in its boot
// loader) counts as protected too. A slow device is judged by its word, never by how soon it
// answered.
Device_Result Judge_Device(std::int32_t protection_word, int port_ok, bool answered);

// The configuration is written only when the firmware was not asked for or arrived whole: after
// a firmware that failed the device holds no known image, and the configuration waits.
bool Configuration_May_Follow(int firmware_status);

struct Sequence_Result {
    Device_Result Device = Device_Result::Stopped;
    Part_Result Firmware = Part_Result::Not_Asked;
    Part_Result Project = Part_Result::Not_Asked;
    std::string Port_Error;  // the system's reason when the port did not open
    // The worker, idle and still holding the port (none after a stop): a front end that keeps the
    // port until it ends keeps this.
    std::unique_ptr<BootWorker> Worker;
};

using Worker_Maker = std::function<std::unique_ptr<BootWorker>(const std::string& port)>;

// Runs the whole sequence once for the command line's options. make_worker gives the worker for
// the port (by default the machine's serial port, with the time limits of this run,
// Budgets_For_This_Run). A stopped sequence abandons its transfer and
// leaves no read-back file behind.
Sequence_Result Run_Update_Sequence(const UpdateArguments& options, Sequence_Front& front,
                                    const Worker_Maker& make_worker = {});

}  // namespace updater
