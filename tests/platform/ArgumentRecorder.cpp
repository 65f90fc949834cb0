// Test helper, never shipped: a program that the start tests start. After waiting the milliseconds
// that its second argument names, it writes every later argument, each followed by '|', into the
// file that its first argument names. It reads its command line as the serial updater does.
//   argument_recorder FILE MILLISECONDS [ARGUMENT...]
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Paths.h"
#include "platform/ThisProgram.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments =
        tessel::platform::ArgumentsOfOwnCommandLine(argc, argv);
    if (arguments.size() < 2) return 2;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(arguments[1])));
    std::ofstream out(tessel::platform::PathFromUtf8(arguments[0]), std::ios::binary);
    for (std::size_t i = 2; i < arguments.size(); ++i) out << arguments[i] << '|';
    return out ? 0 : 1;
}
