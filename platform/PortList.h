// The machine's serial ports as Qt lists them.
#pragma once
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

// The serial ports that Qt's port list gives now, sorted by name. A port that another program
// holds open is listed as well.
std::vector<PortInfo> AvailableSerialPorts();

}  // namespace tessel::platform
