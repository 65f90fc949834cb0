// The host name through GetComputerNameExW.
#include <windows.h>

#include "platform/HostName.h"
#include "platform/Win32Text.h"

namespace tessel::platform {

// Asks Windows for the DNS host name and converts just the characters counted in `size`, which
// leaves out the closing zero.
std::string HostName() {
    wchar_t name[256] = {};
    DWORD size = sizeof name / sizeof name[0];
    if (!::GetComputerNameExW(ComputerNameDnsHostname, name, &size) || size == 0) return {};
    return win32::Utf8(std::wstring_view(name, size));
}

}  // namespace tessel::platform
