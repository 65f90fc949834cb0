// Test helper, never shipped: a program that the start tests start. After waiting the milliseconds
// that its second argument names (or, for "go", until the file FILE.go exists), it writes every
// later argument, each followed by '|', into the file that its first argument names, and the same
// line to its standard output. It reads its command line as the serial updater does.
//   argument_recorder FILE MILLISECONDS|go [ARGUMENT...]
// From the environment: ARGUMENT_RECORDER_STATUS, the exit status (else 0);
// ARGUMENT_RECORDER_REPEAT, how many times the line goes to standard output (else once);
// ARGUMENT_RECORDER_ABORT=1, end by abort() after writing.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Paths.h"
#include "platform/ThisProgram.h"

namespace {

int FromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text ? std::atoi(text) : fallback;
}

void Wait(const std::string& file, const std::string& howLong) {
    using namespace std::chrono_literals;
    if (howLong != "go") {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(howLong)));
        return;
    }
    const auto go = tessel::platform::PathFromUtf8(file + ".go");
    while (!std::filesystem::exists(go)) std::this_thread::sleep_for(5ms);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments =
        tessel::platform::ArgumentsOfOwnCommandLine(argc, argv);
    if (arguments.size() < 2) return 2;
    Wait(arguments[0], arguments[1]);
    std::string line;
    for (std::size_t i = 2; i < arguments.size(); ++i) line += arguments[i] + '|';
    std::ofstream out(tessel::platform::PathFromUtf8(arguments[0]), std::ios::binary);
    out << line;
    out.close();
    for (int i = FromEnvironment("ARGUMENT_RECORDER_REPEAT", 1); i > 0; --i)
        std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (FromEnvironment("ARGUMENT_RECORDER_ABORT", 0) == 1) std::abort();
    return out ? FromEnvironment("ARGUMENT_RECORDER_STATUS", 0) : 1;
}
