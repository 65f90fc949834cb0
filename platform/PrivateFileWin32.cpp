// Files of this program's own on Windows: CREATE_NEW with a security descriptor that lets only
// the owner in.
#include <windows.h>
// sddl.h needs the declarations of windows.h first.
#include <sddl.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/PrivateFile.h"
#include "platform/SystemFile.h"
#include "platform/Win32Text.h"

namespace tessel::platform {
namespace {

// The user this program runs as, as an SID string ("S-1-5-21-..."); empty when the system does
// not tell.
std::wstring ThisUser() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    std::wstring sid;
    wchar_t* text = nullptr;
    if (size > 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
        ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
        sid = text;
        ::LocalFree(text);
    }
    ::CloseHandle(token);
    return sid;
}

// Full access for this user, nothing inherited, nobody else. The user is named rather than given
// as OWNER RIGHTS, which Wine does not honour: there the user could not delete the folder again.
class OwnerOnly {
  public:
    OwnerOnly() {
        const std::wstring user = ThisUser();
        const std::wstring rules = L"D:P(A;;FA;;;" + (user.empty() ? L"OW" : user) + L")";
        ::ConvertStringSecurityDescriptorToSecurityDescriptorW(rules.c_str(), SDDL_REVISION_1,
                                                               &descriptor_, nullptr);
        attributes_.nLength = sizeof attributes_;
        attributes_.lpSecurityDescriptor = descriptor_;
        attributes_.bInheritHandle = FALSE;
    }
    ~OwnerOnly() { ::LocalFree(descriptor_); }
    OwnerOnly(const OwnerOnly&) = delete;
    OwnerOnly& operator=(const OwnerOnly&) = delete;
    SECURITY_ATTRIBUTES* Attributes() { return descriptor_ ? &attributes_ : nullptr; }

  private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    SECURITY_ATTRIBUTES attributes_{};
};

HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

PrivateFile::Outcome PrivateFile::Create(const std::filesystem::path& path) {
    Close();
    OwnerOnly security;
    // CREATE_NEW fails for any existing name, a link or junction included, and never follows it.
    // DELETE lets Remove delete the file through this handle.
    const HANDLE file =
        ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, security.Attributes(),
                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        error_ = win32::SystemMessage(code);
        return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS ? Outcome::NameTaken
                                                                         : Outcome::Refused;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    path_ = path;
    return Outcome::Created;
}

bool PrivateFile::Reserve(std::uint64_t bytes) {
    // Moving the end of the file allocates its clusters; what lies before a write reads as zeros.
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(bytes);
    if (!::SetFilePointerEx(AsHandle(handle_), end, nullptr, FILE_BEGIN) ||
        !::SetEndOfFile(AsHandle(handle_))) {
        error_ = win32::SystemMessage(::GetLastError());
        return false;
    }
    return Rewind();
}

bool PrivateFile::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!::WriteFile(AsHandle(handle_), bytes.data(), chunk, &written, nullptr)) {
            error_ = win32::SystemMessage(::GetLastError());
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

bool PrivateFile::Rewind() {
    LARGE_INTEGER start{};
    if (::SetFilePointerEx(AsHandle(handle_), start, nullptr, FILE_BEGIN)) return true;
    error_ = win32::SystemMessage(::GetLastError());
    return false;
}

std::ptrdiff_t PrivateFile::Read(char* into, std::size_t room) {
    return ReadFromHandle(handle_, into, room, error_);
}

void PrivateFile::Remove() {
    if (!IsOpen()) return;
    // Deleted through its own handle, so that it is this file whatever has happened to the name
    // meanwhile; by name only when the system does not do that.
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    const bool marked = ::SetFileInformationByHandle(AsHandle(handle_), FileDispositionInfo,
                                                     &disposition, sizeof disposition);
    Close();
    if (!marked) ::DeleteFileW(path_.c_str());
}

void PrivateFile::Close() {
    if (!IsOpen()) return;
    ::CloseHandle(AsHandle(handle_));
    handle_ = kNoHandle;
}

std::filesystem::path CreatePrivateFolder(const std::filesystem::path& parent,
                                          const std::string& prefix, std::string& error) {
    static thread_local std::mt19937 random{std::random_device{}()};
    constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr int kTries = 100;
    OwnerOnly security;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
        const auto folder = parent / name;
        if (::CreateDirectoryW(folder.c_str(), security.Attributes())) return folder;
        const DWORD code = ::GetLastError();
        if (code != ERROR_ALREADY_EXISTS) {
            error = win32::SystemMessage(code);
            return {};
        }
    }
    error = win32::SystemMessage(ERROR_ALREADY_EXISTS);
    return {};
}

unsigned long ProcessId() {
    return ::GetCurrentProcessId();
}

}  // namespace tessel::platform
