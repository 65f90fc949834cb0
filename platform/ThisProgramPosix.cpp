// The running program on POSIX systems: /proc/self/exe, argv as it is.
#include <system_error>

#include "platform/ThisProgram.h"

namespace tessel::platform {

// Finds the program's file through the /proc link and falls back to argv0, made absolute against
// the current folder, where that link cannot be read.
std::filesystem::path ThisProgramFile(const char* argv0) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return self;
    return std::filesystem::absolute(std::filesystem::path(argv0 ? argv0 : ""), ec);
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    // With an argc of 0, argv + 1 would lie beyond argv + argc, so that case gives an empty list.
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

std::vector<std::string> ArgumentsOfOwnCommandLine(int argc, char** argv) {
    return ProgramArguments(argc, argv);
}

const char* ExecutableSuffix() {
    return "";
}

void UseUtf8Console() {}

}  // namespace tessel::platform
