// The machine's serial ports: what the system lists, the stable names under /dev/serial/by-id on
// Linux, and the device that a typed port name stands for.
#pragma once
#include <filesystem>
#include <vector>

#include <QString>

namespace tessel::platform {

// One serial port of the PC.
struct PortInfo {
    QString name;            // what the user picks from: ttyUSB0, COM3
    QString systemLocation;  // what the updater opens: /dev/ttyUSB0, \\.\COM3
};

// Name order in which a run of digits counts by its value, so COM2 comes before COM10 and
// ttyS9 before ttyS10; names that differ only in leading zeros fall back to plain text order.
bool PortNameLess(const QString& a, const QString& b);

// Sorts ports by PortNameLess on their names.
void SortPortsByName(std::vector<PortInfo>& ports);

// The folder of the stable port names that udev keeps, one link per plugged-in adapter.
inline const std::filesystem::path kStablePortFolder = "/dev/serial/by-id";

// The links in `folder` as ports, each named and located by its full path; none when the folder
// is missing (no adapter plugged in).
std::vector<PortInfo> StablePortNames(const std::filesystem::path& folder = kStablePortFolder);

// The serial ports of the machine now, sorted by name; a port that another program holds open is
// listed as well. On Linux what Qt's port list gives and the stable names; on Windows the COM
// ports that the system knows (PortListWin32.cpp).
std::vector<PortInfo> AvailableSerialPorts();

// The device that a port name typed by the user stands for. Blanks at either end are dropped.
// On Linux a path stays as it is and anything else (ttyUSB0, pts/7) is under /dev; on Windows a
// name such as COM3 is the device \\.\COM3 and a device path stays as it is.
QString TypedPortLocation(const QString& typed);

}  // namespace tessel::platform
