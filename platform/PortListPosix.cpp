// The machine's serial ports on Linux: what Qt's port list gives, the stable names under
// /dev/serial/by-id, and the device under /dev that a typed name stands for.
#include <QSerialPortInfo>

#include "platform/PortAccess.h"
#include "platform/PortList.h"

namespace tessel::platform {

std::vector<PortInfo> AvailableSerialPorts() {
    std::vector<PortInfo> ports = StablePortNames();
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.push_back({info.portName(), info.systemLocation()});
    SortPortsByName(ports);
    return ports;
}

QString TypedPortLocation(const QString& typed) {
    return QString::fromStdString(TypedPortDevice(typed.toStdString()));
}

}  // namespace tessel::platform
