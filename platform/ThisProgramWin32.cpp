// The running program on Windows: GetModuleFileNameW, the UTF-16 command line, the console's code
// page.
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <memory>

#include "platform/CommandLine.h"
#include "platform/ThisProgram.h"
#include "platform/Win32Text.h"

namespace tessel::platform {

std::filesystem::path ThisProgramFile(const char* argv0) {
    // Long paths need more than MAX_PATH; the name is cut when the buffer is too small.
    for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
        std::wstring name(size, L'\0');
        const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), size);
        if (length == 0) break;
        if (length < size) return std::filesystem::path(name.substr(0, length));
    }
    std::error_code ec;
    return std::filesystem::absolute(std::filesystem::path(argv0 ? argv0 : ""), ec);
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    std::unique_ptr<LPWSTR, decltype(&::LocalFree)> wide(
        ::CommandLineToArgvW(::GetCommandLineW(), &count), &::LocalFree);
    std::vector<std::string> arguments;
    if (!wide) {
        for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
        return arguments;
    }
    for (int i = 1; i < count; ++i) arguments.push_back(win32::Utf8(wide.get()[i]));
    return arguments;
}

std::vector<std::string> ArgumentsOfOwnCommandLine(int, char**) {
    const std::string line = win32::Utf8(::GetCommandLineW());
    return SplitCommandLine(AfterProgramName(line));
}

void UseUtf8Console() {
    ::SetConsoleOutputCP(CP_UTF8);
}

const char* ExecutableSuffix() {
    return ".exe";
}

}  // namespace tessel::platform
