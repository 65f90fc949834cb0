// Swapping folders on Windows: it has no call that swaps two folders, so they are swapped by
// three renames (MoveFileExW, which never replaces a folder and, without
// MOVEFILE_REPLACE_EXISTING, no file either).
#include <windows.h>

#include "platform/FolderExchange.h"
#include "platform/Win32Text.h"

namespace tessel::platform {

FolderExchange ExchangeFolders(const std::filesystem::path& a, const std::filesystem::path& b,
                               std::string& error) {
    return ExchangeFoldersByRenames(a, b, error);
}

std::string MoveUnlessTaken(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return {};
    return win32::SystemMessage(::GetLastError());
}

}  // namespace tessel::platform
