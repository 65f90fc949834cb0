// The machine's serial ports on Linux, from the kernel's list under /sys/class/tty and the stable
// names under /dev/serial/by-id, without opening any port: a port that belongs to another program
// (a modem, a UPS, a console) is not disturbed by a look at the list.
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <system_error>

#include "platform/Paths.h"
#include "platform/PortList.h"

namespace tessel::platform {
namespace {

namespace fs = std::filesystem;

const fs::path kSysClassTty = "/sys/class/tty";
const fs::path kDevFolder = "/dev";
// The kernel's attribute files are a line of text; nothing longer is read.
constexpr std::streamsize kAttributeBytes = 256;

// An attribute of the kernel's, trimmed; nothing when it is not there.
std::optional<std::string> Attribute(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(static_cast<std::size_t>(kAttributeBytes), '\0');
    in.read(text.data(), kAttributeBytes);
    text.resize(static_cast<std::size_t>(in.gcount()));
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The USB device a tty hangs from, with its maker and product: the nearest folder above the tty's
// device that holds the USB vendor id.
std::optional<std::string> UsbAdapterName(const fs::path& ttyEntry) {
    std::error_code ec;
    fs::path device = fs::canonical(ttyEntry / "device", ec);
    if (ec) return std::nullopt;
    for (; device.has_relative_path(); device = device.parent_path()) {
        if (!fs::exists(device / "idVendor", ec)) continue;
        const std::string maker = Attribute(device / "manufacturer").value_or("");
        const std::string product = Attribute(device / "product").value_or("");
        return maker.empty() || product.empty() ? maker + product : maker + " " + product;
    }
    return std::nullopt;
}

// Each stable name's link, by the device it leads to.
std::map<fs::path, fs::path> StableNamesByDevice(const fs::path& byIdFolder) {
    std::map<fs::path, fs::path> links;
    std::error_code ec;
    for (fs::directory_iterator it(byIdFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code linkError;
        if (!it->is_symlink(linkError)) continue;
        const fs::path target = fs::read_symlink(it->path(), linkError);
        if (linkError) continue;
        links[fs::weakly_canonical(it->path().parent_path() / target, linkError)] = it->path();
    }
    return links;
}

QString Text(const fs::path& path) {
    return QString::fromStdString(PathToUtf8(path));
}

// A tty of the kernel's list as a port; nothing for a terminal with no device behind it (virtual
// consoles, pseudo-terminals).
std::optional<PortInfo> PortOf(const fs::directory_entry& entry, const fs::path& devFolder) {
    std::error_code ec;
    if (!fs::exists(entry.path() / "device", ec)) return std::nullopt;
    PortInfo port;
    const fs::path name = entry.path().filename();
    port.name = Text(name);
    port.systemLocation = Text(devFolder / name);
    if (const auto adapter = UsbAdapterName(entry.path())) {
        port.kind = PortInfo::Kind::Adapter;
        port.description = QString::fromStdString(*adapter);
    } else if (const auto uartType = Attribute(entry.path() / "type")) {
        // The serial core's UART type: 0 when no UART answered at the port's address.
        port.kind = *uartType == "0" ? PortInfo::Kind::NoHardware : PortInfo::Kind::BuiltIn;
    }
    return port;
}

}  // namespace

std::vector<PortInfo> PortsFromSysfs(const fs::path& sysClassTty, const fs::path& devFolder,
                                     const fs::path& byIdFolder) {
    std::map<fs::path, fs::path> stable = StableNamesByDevice(byIdFolder);
    std::vector<PortInfo> ports;
    std::error_code ec;
    for (fs::directory_iterator it(sysClassTty, ec), end; !ec && it != end; it.increment(ec)) {
        std::optional<PortInfo> port = PortOf(*it, devFolder);
        if (!port) continue;
        std::error_code canonicalError;
        const auto link =
            stable.find(fs::weakly_canonical(devFolder / it->path().filename(), canonicalError));
        if (link != stable.end()) {
            port->systemLocation = Text(link->second);
            stable.erase(link);
        }
        ports.push_back(*port);
    }
    // A stable name of a device the list does not show (an adapter the kernel names elsewhere).
    for (const auto& [device, link] : stable) {
        ports.push_back({Text(link.filename()), Text(link), {}, PortInfo::Kind::Adapter});
    }
    return ports;
}

std::vector<PortInfo> AvailableSerialPorts() {
    std::vector<PortInfo> ports = PortsFromSysfs(kSysClassTty, kDevFolder, kStablePortFolder);
    SortPorts(ports);
    return ports;
}

}  // namespace tessel::platform
