// The update sequence without a window: device check, firmware, configuration, each read back.
#include "serial_updater/UpdateSequence.h"

#include <filesystem>

#include "serial_updater/BootWorker.h"
#include "serial_updater/ReadBack.h"
#include "serial_updater/SerialPort.h"

namespace updater {
namespace {

// Thrown out of the sequence's waits once the front end asked for a stop; caught where the
// sequence began.
struct Sequence_Stopped {};

bool Is_File(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

void Remove(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

class Sequence {
  public:
    Sequence(const UpdateArguments& options, Sequence_Front& front, const Worker_Maker& make)
        : options_(options), front_(front), make_worker_(make) {}

    Sequence_Result Run();

  private:
    bool Check_Device();
    void Wait_Protection_Read();
    void Update_Firmware();
    void Update_Project();
    Part_Result Write_Part(Status_Line line, int region, const std::string& image, bool verify);
    Part_Result Verify_Part(Status_Line line, int region, const std::string& image,
                            std::uint64_t length);
    bool Follow(Transfer_Kind what);
    void Show(int init, int firmware, int project);
    void Set_Part_Status(Status_Line line, int code);
    void Wait(std::chrono::milliseconds time);
    void Abandon();

    const UpdateArguments& options_;
    Sequence_Front& front_;
    const Worker_Maker& make_worker_;
    std::unique_ptr<BootWorker> worker_;
    Sequence_Result result_;
    std::string read_back_;  // the read-back file of the verification under way
    int init_status_ = Init_Waiting;
    int firmware_status_ = Part_Not_Used;
    int project_status_ = Part_Not_Used;
};

Sequence_Result Sequence::Run() {
    result_.Firmware = options_.Do_Firmware ? Part_Result::Not_Reached : Part_Result::Not_Asked;
    result_.Project = options_.Do_Project ? Part_Result::Not_Reached : Part_Result::Not_Asked;
    try {
        Show(Init_Waiting, options_.Do_Firmware ? Part_Waiting : Part_Not_Used,
             options_.Do_Project ? Part_Waiting : Part_Not_Used);
        worker_ = make_worker_
                      ? make_worker_(options_.Port_Device)
                      : std::make_unique<BootWorker>(options_.Port_Device, Budgets_For_This_Run());
        Wait(Port_Start_Wait);
        if (Check_Device()) {
            Update_Firmware();
            Wait(Step_Pause);
            if (Configuration_May_Follow(firmware_status_)) Update_Project();
        }
    } catch (const Sequence_Stopped&) {
        Abandon();
    }
    result_.Worker = std::move(worker_);
    return std::move(result_);
}

bool Sequence::Check_Device() {
    worker_->Start_Read_Protection();
    Wait(Protection_Reply_Wait);
    Wait_Protection_Read();
    bool answered = worker_->Request() == Idle && !worker_->Last_Transfer_Failed();
    result_.Device = Judge_Device(worker_->Protection_Word(), worker_->Port_Ok(), answered);
    if (result_.Device == Device_Result::Protected) {
        Show(Init_Protection, Firmware_Protection, Project_Protection);
        return false;
    }
    if (result_.Device == Device_Result::Not_Found) {
        result_.Port_Error = worker_->Port_Error();
        Show(Init_Not_Found, firmware_status_, project_status_);
        return false;
    }
    Show(Init_Ok, firmware_status_, project_status_);
    Wait(Step_Pause);
    return true;
}

// Until the protection read has ended: a slow device is judged by its word, not by how soon it
// answered. The worker's own reply limit ends the read; this bound, beyond that limit, only keeps
// the sequence from waiting on a worker that never came back (the word is then still -1 and
// refused).
void Sequence::Wait_Protection_Read() {
    const auto until = std::chrono::steady_clock::now() + worker_->Budgets().Data_Wait +
                       Write_Time_Limit + Protection_Reply_Wait;
    while (worker_->Request() != Idle && std::chrono::steady_clock::now() < until) {
        Wait(Protection_Poll);
    }
}

void Sequence::Update_Firmware() {
    if (!options_.Do_Firmware) return;
    if (!Is_File(options_.Firmware_File)) {
        result_.Firmware = Part_Result::File_Missing;
        return Set_Part_Status(Status_Line::Firmware, Part_File_Missing);
    }
    result_.Firmware =
        Write_Part(Status_Line::Firmware, 0, options_.Firmware_File, options_.Verify_Firmware);
}

void Sequence::Update_Project() {
    if (!options_.Do_Project) return;
    front_.Reset_Progress();
    // The folder arrives with its trailing separator; without one the name runs into
    // "bank.bin" and the file is reported missing, as the configurator would see it too.
    std::string bank = options_.Project_Folder + "bank.bin";
    if (!Is_File(bank)) {
        result_.Project = Part_Result::File_Missing;
        return Set_Part_Status(Status_Line::Project, Part_File_Missing);
    }
    result_.Project = Write_Part(Status_Line::Project, 1, bank, options_.Verify_Project);
}

// Writes one image and, when asked, reads it back and compares. A write that did not start or
// was given up shows "Error" and is not read back: the region holds no known image.
Part_Result Sequence::Write_Part(Status_Line line, int region, const std::string& image,
                                 bool verify) {
    std::uint64_t length = 0;
    int started = worker_->Start_Write(region, image, length);
    Set_Part_Status(line, started == Start_Ok ? Part_Writing : Part_Error);
    bool written =
        started == Start_Ok && Follow(line == Status_Line::Firmware ? Transfer_Kind::Firmware_Write
                                                                    : Transfer_Kind::Project_Write);
    if (started == Start_Ok && !written) Set_Part_Status(line, Part_Error);
    Wait(Step_Pause);
    if (started == Start_Too_Long) return Part_Result::Too_Long;
    if (started != Start_Ok) return Part_Result::Not_Started;
    if (!written) return Part_Result::Write_Failed;
    if (!verify) {
        Set_Part_Status(line, Part_Ok);
        return Part_Result::Ok;
    }
    return Verify_Part(line, region, image, length);
}

Part_Result Sequence::Verify_Part(Status_Line line, int region, const std::string& image,
                                  std::uint64_t length) {
    front_.Reset_Progress();
    // Named after the moment the read-back starts.
    read_back_ = line == Status_Line::Firmware
                     ? Firmware_Read_Back_Name(options_.Firmware_File, Local_Time_Now())
                     : Project_Read_Back_Name(options_.Project_Folder, Local_Time_Now());
    int started = worker_->Start_Read(region, static_cast<std::uint32_t>(length), read_back_);
    Set_Part_Status(line, started == Start_Ok ? Part_Reading : Part_Error);
    if (started == Start_Ok &&
        !Follow(line == Status_Line::Firmware ? Transfer_Kind::Firmware_Read_Back
                                              : Transfer_Kind::Project_Read_Back)) {
        Remove(read_back_);
        read_back_.clear();
        Set_Part_Status(line, Part_Error);
        return Part_Result::Read_Back_Failed;
    }
    bool same = Compare_Files(image, read_back_);
    read_back_.clear();
    Set_Part_Status(line, same ? Part_Ok : Part_Error_After_Read);
    if (started != Start_Ok) return Part_Result::Read_Back_Not_Started;
    return same ? Part_Result::Ok : Part_Result::Differs;
}

// Follows the transfer that was just started; true when it ran to its end.
bool Sequence::Follow(Transfer_Kind what) {
    front_.Follow_Transfer(*worker_, what);
    if (front_.Stop_Requested()) throw Sequence_Stopped{};
    return !worker_->Last_Transfer_Failed();
}

void Sequence::Show(int init, int firmware, int project) {
    init_status_ = init;
    firmware_status_ = firmware;
    project_status_ = project;
    front_.Show_Status(init, firmware, project);
}

void Sequence::Set_Part_Status(Status_Line line, int code) {
    if (line == Status_Line::Firmware)
        Show(init_status_, code, project_status_);
    else
        Show(init_status_, firmware_status_, code);
}

void Sequence::Wait(std::chrono::milliseconds time) {
    front_.Pause(time);
    if (front_.Stop_Requested()) throw Sequence_Stopped{};
}

// A stopped sequence: the worker ends its transfer after the frame on the line (removing a
// partial read-back), then a read-back it completed but that was not compared yet goes too.
void Sequence::Abandon() {
    worker_.reset();
    if (!read_back_.empty()) Remove(read_back_);
    read_back_.clear();
    if (result_.Device != Device_Result::Ready) return;  // stopped before the device check
    // The part under way is the first one not yet ended, unless an earlier one failed.
    for (Part_Result* part : {&result_.Firmware, &result_.Project}) {
        if (*part == Part_Result::Not_Reached) *part = Part_Result::Stopped;
        if (*part != Part_Result::Ok && *part != Part_Result::Not_Asked) break;
    }
}

}  // namespace

Device_Result Judge_Device(std::int32_t protection_word, int port_ok, bool answered) {
    if (!Protection_Accepted(protection_word)) return Device_Result::Protected;
    if (port_ok != 1) return Device_Result::Not_Found;
    return answered ? Device_Result::Ready : Device_Result::Protected;
}

bool Configuration_May_Follow(int firmware_status) {
    return firmware_status == Part_Not_Used || firmware_status == Part_Ok;
}

Sequence_Result Run_Update_Sequence(const UpdateArguments& options, Sequence_Front& front,
                                    const Worker_Maker& make_worker) {
    return Sequence(options, front, make_worker).Run();
}

}  // namespace updater
