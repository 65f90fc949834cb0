// Swapping two folders in one step, for a folder that is replaced whole while others may use it;
// and moving an entry to a name only while nothing holds that name.
#pragma once
#include <filesystem>
#include <string>

// One file per system holds the calls: FolderExchangePosix.cpp (renameat2 with RENAME_EXCHANGE
// and RENAME_NOREPLACE) and FolderExchangeWin32.cpp (MoveFileExW); FolderExchange.cpp the way by
// plain renames that both fall back on.
namespace tessel::platform {

enum class FolderExchange {
    OneStep,       // swapped at once: each name held a folder throughout
    ThreeRenames,  // no swap call here: `a` was moved aside, `b` to `a`, the first to `b`, so `a`
                   // named no folder for a moment
    Failed,        // nothing changed; the error says why
};

// Swaps the folders `a` and `b`, both there and in the same folder: afterwards `a` holds what
// `b` held and `b` what `a` held. In one step where the system and the file system have a call
// for it (Linux: most local file systems); else through a free name beside them.
FolderExchange ExchangeFolders(const std::filesystem::path& a, const std::filesystem::path& b,
                               std::string& error);

// The same by three renames through a free name beside `a`, undone when one of them fails: the
// way of systems and file systems without a swap call.
FolderExchange ExchangeFoldersByRenames(const std::filesystem::path& a,
                                        const std::filesystem::path& b, std::string& error);

// Moves the file or folder `from` to `to` in the same file system, only when nothing holds `to`
// yet: an existing file or folder there is never replaced. Empty when it was moved, else the
// system's reason.
std::string MoveUnlessTaken(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace tessel::platform
