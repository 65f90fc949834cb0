// The machine's COM ports on Windows: every COMn name the system has a device for (COM1 to
// COM256, looked up without opening the ports), together with the ports that the serial drivers
// list in the registry, and the device path that a typed name stands for.
#include <QSet>

#include "platform/PortAccess.h"
#include "platform/PortList.h"
#include "platform/Win32Text.h"

namespace tessel::platform {
namespace {

constexpr int kHighestComPort = 256;

PortInfo ComPort(const QString& name) {
    return {name, QString::fromStdString(win32::ComDevicePath(name.toStdString()))};
}

// COMn names for which the system holds a device name (a port in use by another program too).
void AddDosDevices(QSet<QString>& names) {
    wchar_t target[1024];
    for (int n = 1; n <= kHighestComPort; ++n) {
        const std::wstring name = L"COM" + std::to_wstring(n);
        if (::QueryDosDeviceW(name.c_str(), target, sizeof target / sizeof target[0]) != 0)
            names.insert(QString::fromStdWString(name));
    }
}

// The ports that the serial drivers announce under HKLM\HARDWARE\DEVICEMAP\SERIALCOMM.
void AddRegisteredPorts(QSet<QString>& names) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ,
                        &key) != ERROR_SUCCESS)
        return;
    for (DWORD index = 0;; ++index) {
        wchar_t valueName[256];
        DWORD valueNameSize = sizeof valueName / sizeof valueName[0];
        wchar_t data[256] = {};
        DWORD dataSize = sizeof data - sizeof data[0];
        DWORD type = 0;
        const LONG status = ::RegEnumValueW(key, index, valueName, &valueNameSize, nullptr, &type,
                                            reinterpret_cast<BYTE*>(data), &dataSize);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS || type != REG_SZ) continue;
        const QString port = QString::fromWCharArray(data).trimmed();
        if (!port.isEmpty()) names.insert(port);
    }
    ::RegCloseKey(key);
}

}  // namespace

std::vector<PortInfo> AvailableSerialPorts() {
    QSet<QString> names;
    AddDosDevices(names);
    AddRegisteredPorts(names);
    std::vector<PortInfo> ports;
    for (const QString& name : names) ports.push_back(ComPort(name));
    SortPortsByName(ports);
    return ports;
}

QString TypedPortLocation(const QString& typed) {
    return QString::fromStdString(TypedPortDevice(typed.toStdString()));
}

}  // namespace tessel::platform
