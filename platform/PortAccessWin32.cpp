// Whether a COM port can be opened: Windows tells only by opening it, so it is closed again at
// once; a port that another program holds refuses with "access denied".
#include "platform/PortAccess.h"
#include "platform/Win32Text.h"

namespace tessel::platform {

std::string TypedPortDevice(const std::string& typed) {
    const auto first = typed.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return win32::ComDevicePath(typed.substr(first, typed.find_last_not_of(" \t") - first + 1));
}

PortAccess CheckPortAccess(const std::string& device) {
    const std::wstring path = win32::Wide(win32::ComDevicePath(device));
    win32::Handle port(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
    if (!port.Valid()) {
        const DWORD error = ::GetLastError();
        switch (error) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
            case ERROR_INVALID_NAME:
            case ERROR_BAD_NETPATH:
                return {PortAccess::Missing, {}, {}};
            case ERROR_ACCESS_DENIED:
            case ERROR_SHARING_VIOLATION:
                return {PortAccess::InUse, {}, {}};
            default:
                return {PortAccess::Failed, {}, win32::SystemMessage(error)};
        }
    }
    DCB settings{};
    settings.DCBlength = sizeof settings;
    if (::GetFileType(port.Get()) != FILE_TYPE_CHAR || !::GetCommState(port.Get(), &settings))
        return {PortAccess::NotADevice, {}, {}};
    return {};
}

std::string CurrentUserName() {
    wchar_t name[257] = {};
    DWORD size = sizeof name / sizeof name[0];
    if (!::GetUserNameW(name, &size) || size == 0) return {};
    return win32::Utf8(std::wstring_view(name, size - 1));
}

}  // namespace tessel::platform
