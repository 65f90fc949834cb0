// Whether this user may open a serial port, from the device's mode and the user's groups.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/PortAccess.h"

namespace tessel::platform {
namespace {

constexpr std::size_t kNameBuffer = 16384;  // bytes for one passwd or group entry

std::string GroupName(gid_t gid) {
    group entry{};
    group* found = nullptr;
    std::vector<char> buffer(kNameBuffer);
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
    return found->gr_name;
}

// The group whose members may read and write the device; empty when its mode gives the group
// no such right, or the group is the system's own (root), which no user should join for this.
std::string GroupThatWouldHelp(const struct stat& st) {
    const bool groupReadsAndWrites = (st.st_mode & S_IRGRP) && (st.st_mode & S_IWGRP);
    if (!groupReadsAndWrites || st.st_gid == 0) return {};
    return GroupName(st.st_gid);
}

}  // namespace

std::string TypedPortDevice(const std::string& typed) {
    return TypedPortDevice(typed, "/dev", "/dev/serial/by-id");
}

std::string TypedPortDevice(const std::string& typed, const std::filesystem::path& devFolder,
                            const std::filesystem::path& stableNames) {
    const auto first = typed.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const std::string text = typed.substr(first, typed.find_last_not_of(" \t") - first + 1);
    if (text.starts_with('/')) return text;
    const std::filesystem::path device = devFolder / text;
    std::error_code ec;
    if (text.find('/') == std::string::npos && !std::filesystem::exists(device, ec) &&
        std::filesystem::is_symlink(stableNames / text, ec))
        return (stableNames / text).string();
    return device.string();
}

PortAccess CheckPortAccess(const std::string& device) {
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return {PortAccess::Missing, {}, {}};
        if (error == EACCES) return {PortAccess::PermissionDenied, {}, {}};
        return {PortAccess::Failed, {}, std::strerror(error)};
    }
    if (!S_ISCHR(st.st_mode)) return {PortAccess::NotADevice, {}, {}};
    if (::faccessat(AT_FDCWD, device.c_str(), R_OK | W_OK, AT_EACCESS) == 0) return {};
    const int error = errno;
    if (error == EACCES || error == EPERM)
        return {PortAccess::PermissionDenied, GroupThatWouldHelp(st), {}};
    return {PortAccess::Failed, {}, std::strerror(error)};
}

std::string CurrentUserName() {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(kNameBuffer);
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return found->pw_name;
}

}  // namespace tessel::platform
