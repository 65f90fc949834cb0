// Whether this user may open a serial port for reading and writing, and if not, why.
#pragma once
#include <filesystem>
#include <string>

namespace tessel::platform {

// What stands between this user and a serial port.
struct PortAccess {
    enum Outcome {
        Open,              // the port may be opened for reading and writing
        Missing,           // no such device
        NotADevice,        // the path names something other than a character device
        PermissionDenied,  // the device refuses this user
        InUse,             // another program holds the port (Windows lets one program at a time)
        Failed,            // any other reason (in `reason`)
    };
    Outcome outcome = Open;
    // With PermissionDenied: the group that owns the device when joining it would let the user
    // read and write (usually "dialout"); empty when it would not.
    std::string group;
    std::string reason;  // the system's reason, for Failed
};

// Checks `device` (links followed) with this process's user and groups, without opening it, so
// that the line stays as it is for the updater (PortAccessPosix.cpp). Windows can only tell by
// opening the port, which is closed again at once (PortAccessWin32.cpp).
PortAccess CheckPortAccess(const std::string& device);

// The device that a port name typed by the user stands for, the same in the window and in
// tessel-cli. Blanks at either end are dropped. On Linux a path stays as it is and anything else
// (ttyUSB0, pts/7) is under /dev; on Windows a name such as COM3 is the device \\.\COM3 and a
// device path stays as it is.
// A bare name that is no device under /dev but a stable name under /dev/serial/by-id (as
// tessel-cli takes "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0") is that one.
std::string TypedPortDevice(const std::string& typed);
#ifndef _WIN32
// The same with the folders of the devices and of their stable names given.
std::string TypedPortDevice(const std::string& typed, const std::filesystem::path& devFolder,
                            const std::filesystem::path& stableNames);
#endif

// Login name of this process's user; empty when the system does not know it.
std::string CurrentUserName();

}  // namespace tessel::platform
