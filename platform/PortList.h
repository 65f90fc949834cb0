// The machine's serial ports: what each one is (an adapter by its maker and product, a built-in
// port, one with no hardware behind it), the order they are offered in, and the device that a
// typed port name stands for.
#pragma once
#include <filesystem>
#include <utility>
#include <vector>

#include <QString>

namespace tessel::platform {

// One serial port of the PC.
struct PortInfo {
    enum class Kind {
        Adapter,     // a plugged-in adapter (USB)
        Other,       // anything the system does not say more of
        BuiltIn,     // a port of the PC itself
        NoHardware,  // a built-in port name with no port hardware behind it: it answers nothing
    };
    PortInfo() = default;
    PortInfo(QString name, QString systemLocation, QString description = {},
             Kind kind = Kind::Other)
        : name(std::move(name)),
          systemLocation(std::move(systemLocation)),
          description(std::move(description)),
          kind(kind) {}

    QString name;            // what the user picks from: ttyUSB0, COM3
    QString systemLocation;  // what the updater opens: /dev/serial/by-id/usb-..., \\.\COM3
    QString description;     // the adapter's maker and product, or the system's name of the port
    Kind kind = Kind::Other;
};

// Name order in which a run of digits counts by its value, so COM2 comes before COM10 and
// ttyS9 before ttyS10; names that differ only in leading zeros fall back to plain text order.
bool PortNameLess(const QString& a, const QString& b);

// Sorts ports in the order they are offered: adapters first, built-in ports after the others,
// and ports with no hardware behind them last; by PortNameLess within each.
void SortPorts(std::vector<PortInfo>& ports);

// The folder of the stable port names that udev keeps, one link per plugged-in adapter.
inline const std::filesystem::path kStablePortFolder = "/dev/serial/by-id";

// The serial ports of the machine now, sorted by SortPorts; a port that another program holds
// open is listed as well, and no port is opened to find them. On Linux from the kernel's list
// (PortsFromSysfs); on Windows the COM ports that the system knows, with their names from the
// device manager (PortListWin32.cpp).
std::vector<PortInfo> AvailableSerialPorts();

#ifndef _WIN32
// The serial ports that the kernel lists in `sysClassTty` (/sys/class/tty), each a device in
// `devFolder`, read from the kernel's attributes without opening a port: an adapter on USB with
// its maker and product from the USB device, a port of serial core with a UART behind it as
// built in, one whose UART type is unknown (0) as no hardware. An adapter is located by its link in
// `byIdFolder` where it has one, which stays the same in any USB socket; a link there that names
// no listed port is listed on its own. Unsorted.
std::vector<PortInfo> PortsFromSysfs(const std::filesystem::path& sysClassTty,
                                     const std::filesystem::path& devFolder,
                                     const std::filesystem::path& byIdFolder);
#endif

// The device that a port name typed by the user stands for (TypedPortDevice,
// platform/PortAccess.h).
QString TypedPortLocation(const QString& typed);

}  // namespace tessel::platform
