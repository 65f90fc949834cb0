// The updater's command line, split by the shared rule and read into its options.
#include <cstdint>
#include <string_view>

#include "platform/CommandLine.h"
#include "serial_updater/UpdateArguments.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto args = tessel::platform::SplitCommandLine(text);
    const auto options = updater::ReadOptions(args);
    // A read-back word counts only with its write word.
    if ((options.verifyFirmware && !options.doFirmware) ||
        (options.verifyProject && !options.doProject))
        __builtin_trap();
    return 0;
}
