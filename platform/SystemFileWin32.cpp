// Files through Win32 calls: reading, CREATE_NEW, FlushFileBuffers, MoveFileExW.
#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "platform/SystemFile.h"
#include "platform/Win32Text.h"

// windows.h names ReplaceFileW so for UNICODE builds; the layer's own function keeps its name.
#undef ReplaceFile

namespace tessel::platform {
namespace {

// A file that a virus scanner or an indexer holds open for a moment cannot be replaced until it
// lets go; the rename is tried again for this long.
constexpr int kReplaceAttempts = 10;
constexpr std::chrono::milliseconds kReplaceRetryPause{50};

HANDLE AsHandle(std::intptr_t h) {
    return reinterpret_cast<HANDLE>(h);
}

}  // namespace

// Another program may go on writing, renaming or deleting the file while it is read.
bool InputHandle::Open(const std::filesystem::path& path) {
    Close();
    const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error_ = win32::SystemMessage(::GetLastError());
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(h);
    return true;
}

// A disk file: not a pipe, a console or a COM port (a folder does not open without backup
// semantics).
bool InputHandle::IsRegularFile() const {
    return handle_ != kNoHandle && ::GetFileType(AsHandle(handle_)) == FILE_TYPE_DISK;
}

std::ptrdiff_t ReadFromHandle(std::intptr_t handle, char* into, std::size_t count,
                              std::string& error) {
    DWORD got = 0;
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    if (!::ReadFile(AsHandle(handle), into, ask, &got, nullptr)) {
        error = win32::SystemMessage(::GetLastError());
        return -1;
    }
    return static_cast<std::ptrdiff_t>(got);
}

std::ptrdiff_t InputHandle::Read(char* into, std::size_t count) {
    return ReadFromHandle(handle_, into, count, error_);
}

void InputHandle::Close() {
    if (handle_ == kNoHandle) return;
    ::CloseHandle(AsHandle(handle_));
    handle_ = kNoHandle;
}

bool NewFile::Fail() {
    error_ = win32::SystemMessage(::GetLastError());
    return false;
}

// Windows has no permission bits: the file takes the folder's access rules, and a file that it
// replaces keeps its own (ReplaceFile below).
bool NewFile::Create(const std::filesystem::path& path, std::optional<std::uint32_t>) {
    Close();
    const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Fail();
    handle_ = reinterpret_cast<std::intptr_t>(h);
    return true;
}

bool NewFile::Write(std::string_view bytes) {
    if (!IsOpen()) {
        error_ = win32::SystemMessage(ERROR_INVALID_HANDLE);
        return false;
    }
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(AsHandle(handle_), bytes.data(), chunk, &written, nullptr)) return Fail();
        bytes.remove_prefix(written);
    }
    return true;
}

bool NewFile::SyncAndClose() {
    if (!IsOpen()) {
        error_ = win32::SystemMessage(ERROR_INVALID_HANDLE);
        return false;
    }
    const HANDLE h = AsHandle(handle_);
    handle_ = kNoHandle;
    bool ok = ::FlushFileBuffers(h) || Fail();
    if (!::CloseHandle(h) && ok) ok = Fail();
    return ok;
}

void NewFile::Close() {
    if (!IsOpen()) return;
    ::CloseHandle(AsHandle(handle_));
    handle_ = kNoHandle;
}

namespace {

// An existing file is replaced by ReplaceFileW, which keeps its access rules and attributes; a new
// name is taken by MoveFileExW, which waits until the rename is on the disk.
bool ReplaceOnce(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(to, ec)) {
        return ::ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                              REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS,
                              nullptr, nullptr);
    }
    return ::MoveFileExW(from.c_str(), to.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

}  // namespace

std::string ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    for (int attempt = 1;; ++attempt) {
        if (ReplaceOnce(from, to)) return {};
        const DWORD error = ::GetLastError();
        const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                          error == ERROR_UNABLE_TO_REMOVE_REPLACED ||
                          (error == ERROR_ACCESS_DENIED && !std::filesystem::is_directory(to));
        if (!held || attempt == kReplaceAttempts) return win32::SystemMessage(error);
        std::this_thread::sleep_for(kReplaceRetryPause);
    }
}

std::optional<std::uint32_t> PermissionsOf(const std::filesystem::path&) {
    return std::nullopt;
}

bool IsReadOnlyFile(const std::filesystem::path& file) {
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           (attributes & FILE_ATTRIBUTE_READONLY);
}

void RemoveFileNow(const std::filesystem::path::value_type* path) noexcept {
    ::DeleteFileW(path);
}

bool MayCreateFilesIn(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return false;
    // Windows decides by the folder's access rules, which only an attempt shows: a file that
    // goes again as soon as it is closed.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    const auto probe = folder / (L".write-check-" + std::to_wstring(rng() % 1000000000ULL));
    win32::Handle file(::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                     nullptr));
    return file.Valid();
}

std::string WhyNotReadable(const std::filesystem::path& file) {
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return win32::SystemMessage(::GetLastError());
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return win32::SystemMessage(ERROR_DIRECTORY);
    const win32::Handle h(::CreateFileW(file.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.Valid()) return win32::SystemMessage(::GetLastError());
    return {};
}

std::string WhyNotRunnable(const std::filesystem::path& program) {
    const DWORD attributes = ::GetFileAttributesW(program.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return win32::SystemMessage(::GetLastError());
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return win32::SystemMessage(ERROR_DIRECTORY);
    return {};
}

}  // namespace tessel::platform
