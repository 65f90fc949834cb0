// Names of read-back files and the moment they are taken.
#pragma once
#include <string>

// The read-back files of a verification: where they are written, and the comparison that also
// deletes them.
namespace updater {

struct LocalTime {
    int Year, Month, Day, Hour, Minute, Second, Millisecond;
};

// The machine's local date and time now.
LocalTime LocalTimeNow();

// Year, month, day, hour, minute, second and millisecond in decimal, without separators or
// leading zeros: 7 May 2014, 09:05:03.042 gives "20145795342".
std::string TimeStamp(const LocalTime& when);

// "USB<stamp>.b79" in the folder of the firmware image.
std::string FirmwareReadBackName(const std::string& firmware_file, const LocalTime& when);

// The configuration folder as given, then "ParGen_<stamp>.b79".
std::string ProjectReadBackName(const std::string& project_folder, const LocalTime& when);

// True when read_back holds the bytes of image over the image's whole length (anything after
// that is not looked at: the device is read in whole blocks). False when either file cannot be
// read. The read-back file is deleted in every case.
bool CompareFiles(const std::string& image, const std::string& read_back);

}  // namespace updater
