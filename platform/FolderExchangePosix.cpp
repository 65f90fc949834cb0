// Swapping folders on Linux: renameat2 with RENAME_EXCHANGE; moves that never replace with
// RENAME_NOREPLACE.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/FolderExchange.h"

namespace tessel::platform {
namespace {

// The file system (or an older kernel) has no such rename: the caller takes the other way.
bool NotSupported(int error) {
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

}  // namespace

FolderExchange ExchangeFolders(const std::filesystem::path& a, const std::filesystem::path& b,
                               std::string& error) {
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) {
        error.clear();
        return FolderExchange::OneStep;
    }
    const int failed = errno;
    if (NotSupported(failed)) return ExchangeFoldersByRenames(a, b, error);
    error = std::strerror(failed);
    return FolderExchange::Failed;
}

std::string MoveUnlessTaken(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    int failed = errno;
    if (NotSupported(failed)) {
        // A file system without the flag: a name that is taken is looked for first, which leaves
        // only the moment between the look and the rename.
        if (::access(to.c_str(), F_OK) == 0 || errno != ENOENT) return std::strerror(EEXIST);
        if (::rename(from.c_str(), to.c_str()) == 0) return {};
        failed = errno;
    }
    return std::strerror(failed);
}

}  // namespace tessel::platform
