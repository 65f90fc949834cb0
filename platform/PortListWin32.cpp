// The machine's COM ports on Windows: every COMn name the system has a device for (COM1 to
// COM256, looked up without opening the ports), together with the ports that the serial drivers
// list in the registry, each with the name and the bus the device manager gives it (SetupAPI).
// clang-format off
#include <windows.h>
#include <initguid.h>  // before devguid.h: defines the class GUIDs it declares
#include <devguid.h>
#include <setupapi.h>
// clang-format on

#include <map>

#include <QSet>

#include "platform/PortAccess.h"
#include "platform/PortList.h"
#include "platform/Win32Text.h"

namespace tessel::platform {
namespace {

constexpr int kHighestComPort = 256;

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

// What the device manager says of a port.
struct DeviceName {
    QString friendlyName;  // "USB Serial Port (COM3)"
    QString enumerator;    // the bus: "USB", "FTDIBUS", "ACPI"
};

QString DeviceProperty(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property) {
    wchar_t text[512] = {};
    DWORD type = 0;
    if (!::SetupDiGetDeviceRegistryPropertyW(devices, &device, property, &type,
                                             reinterpret_cast<BYTE*>(text),
                                             sizeof text - sizeof text[0], nullptr) ||
        type != REG_SZ)
        return {};
    return QString::fromWCharArray(text).trimmed();
}

// The port name (COMn) of a device of the ports class, from its own registry key.
QString PortNameOf(HDEVINFO devices, SP_DEVINFO_DATA& device) {
    const HKEY key =
        ::SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) return {};
    wchar_t name[64] = {};
    DWORD size = sizeof name - sizeof name[0];
    DWORD type = 0;
    const LONG status =
        ::RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size);
    ::RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_SZ ? QString::fromWCharArray(name).trimmed()
                                                     : QString();
}

// The device manager's names of the present ports, by their COM name.
std::map<QString, DeviceName> DeviceManagerNames() {
    std::map<QString, DeviceName> names;
    const HDEVINFO devices =
        ::SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE) return names;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD i = 0; ::SetupDiEnumDeviceInfo(devices, i, &device); ++i) {
        const QString port = PortNameOf(devices, device);
        if (port.isEmpty()) continue;
        names[port.toUpper()] = {DeviceProperty(devices, device, SPDRP_FRIENDLYNAME),
                                 DeviceProperty(devices, device, SPDRP_ENUMERATOR_NAME)};
    }
    ::SetupDiDestroyDeviceInfoList(devices);
    return names;
}

PortInfo ComPort(const QString& name, const std::map<QString, DeviceName>& known) {
    PortInfo port{name,
                  QString::fromStdString(win32::ComDevicePath(name.toStdString())),
                  {},
                  PortInfo::Kind::Other};
    const auto found = known.find(name.toUpper());
    if (found == known.end()) return port;
    // The friendly name ends in the port's own name, which the list shows already.
    QString description = found->second.friendlyName;
    const QString suffix = QStringLiteral(" (") + name + QLatin1Char(')');
    if (description.endsWith(suffix, Qt::CaseInsensitive)) description.chop(suffix.size());
    port.description = description;
    const QString bus = found->second.enumerator.toUpper();
    if (bus == QLatin1String("ACPI"))
        port.kind = PortInfo::Kind::BuiltIn;
    else if (bus.contains(QLatin1String("USB")) || bus == QLatin1String("FTDIBUS"))
        port.kind = PortInfo::Kind::Adapter;
    return port;
}

}  // namespace

std::vector<PortInfo> AvailableSerialPorts() {
    QSet<QString> names;
    AddDosDevices(names);
    AddRegisteredPorts(names);
    const std::map<QString, DeviceName> known = DeviceManagerNames();
    std::vector<PortInfo> ports;
    for (const QString& name : names) ports.push_back(ComPort(name, known));
    SortPorts(ports);
    return ports;
}

}  // namespace tessel::platform
