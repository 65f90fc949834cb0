// A line appended to a file with one WriteFile on a handle opened for appending (no
// FILE_WRITE_DATA), which Windows writes at the file's end as one piece. Wine writes such a
// handle's data at the end it found before writing, so two writers at once can overwrite each
// other's line; a lock taken on one byte far past any end makes the writers take turns there too.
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
    // FILE_READ_DATA only for the lock, which wants read or write access.
    log.handle = ::CreateFileW(file.c_str(), FILE_APPEND_DATA | FILE_READ_DATA | SYNCHRONIZE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log.handle == INVALID_HANDLE_VALUE) return SystemReason();
    if (::GetFileType(log.handle) != FILE_TYPE_DISK) return "it is no regular file";
    OVERLAPPED turn{};
    turn.OffsetHigh = 0x7FFFFFFF;  // no log reaches it, so the lock never covers a line
    if (!::LockFileEx(log.handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &turn)) return SystemReason();
    DWORD written = 0;
    const BOOL wrote =
        ::WriteFile(log.handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    const std::string reason = wrote ? std::string() : SystemReason();
    ::UnlockFileEx(log.handle, 0, 1, 0, &turn);
    if (!wrote) return reason;
    if (written != bytes.size()) {
        return "only " + std::to_string(written) + " of " + std::to_string(bytes.size()) +
               " bytes were written (the disk may be full)";
    }
    if (!::FlushFileBuffers(log.handle)) return SystemReason();
    return {};
}

}  // namespace tessel::platform
