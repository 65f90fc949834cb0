// Names of read-back files and the moment they are taken.
#pragma once
#include <string>

// The read-back files of a verification: where they are written, and the comparison that also
// deletes them.
namespace updater {

struct Local_Time {
    int Year, Month, Day, Hour, Minute, Second, Millisecond;
};

// The machine's local date and time now.
Local_Time Local_Time_Now();

// Year, month, day, hour, minute, second and millisecond in decimal, without separators or
// leading zeros: 7 May 2014, 09:05:03.042 gives "20145795342".
std::string Time_Stamp(const Local_Time& when);

// "USB<stamp>.b79" in the folder of the firmware image.
std::string Firmware_Read_Back_Name(const std::string& firmware_file, const Local_Time& when);

// The configuration folder as given, then "ParGen_<stamp>.b79".
std::string Project_Read_Back_Name(const std::string& project_folder, const Local_Time& when);

// True when read_back holds the bytes of image over the image's whole length (anything after
// that is not looked at: the device is read in whole blocks). False when either file cannot be
// read. The read-back file is deleted in every case.
bool Compare_Files(const std::string& image, const std::string& read_back);

}  // namespace updater
