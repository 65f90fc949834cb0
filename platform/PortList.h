// The machine's serial ports: what Qt lists, the stable names under /dev/serial/by-id, and the
// device that a typed port name stands for.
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

// The serial ports that Qt's port list gives now and their stable names, sorted by name. A port
// that another program holds open is listed as well.
std::vector<PortInfo> AvailableSerialPorts();

// The device that a port name typed by the user stands for: a path as it is, anything else
// (ttyUSB0, pts/7) under /dev. Blanks at either end are dropped.
QString TypedPortLocation(const QString& typed);

}  // namespace tessel::platform
