// A line appended to a file with one WriteFile on a handle opened with FILE_APPEND_DATA alone,
// which Windows writes at the file's end as one piece.
#include <windows.h>

#include "platform/AppendFile.h"
#include "platform/Win32Text.h"

namespace tessel::platform {
namespace {

// Closes the handle when it goes.
struct Handle {
    HANDLE handle = INVALID_HANDLE_VALUE;
    ~Handle() {
        if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    }
};

std::string SystemReason() {
    return win32::SystemMessage(::GetLastError());
}

}  // namespace

std::string AppendToFile(const std::filesystem::path& file, std::string_view bytes) {
    Handle log;
    // Other writers and readers of the log may hold it open at the same time.
    log.handle = ::CreateFileW(file.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log.handle == INVALID_HANDLE_VALUE) return SystemReason();
    if (::GetFileType(log.handle) != FILE_TYPE_DISK) return "it is no regular file";
    DWORD written = 0;
    if (!::WriteFile(log.handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        return SystemReason();
    if (written != bytes.size()) {
        return "only " + std::to_string(written) + " of " + std::to_string(bytes.size()) +
               " bytes were written (the disk may be full)";
    }
    if (!::FlushFileBuffers(log.handle)) return SystemReason();
    return {};
}

}  // namespace tessel::platform
