// The updater's command line, split by the shared rule and read into its options.
#include <cstdint>
#include <string_view>

#include "platform/CommandLine.h"
#include "serial_updater/UpdateArguments.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto args = tessel::platform::SplitCommandLine(text);
    const auto options = updater::Read_Options(args);
    // A read-back word counts only with its write word.
    if ((options.Verify_Firmware && !options.Do_Firmware) ||
        (options.Verify_Project && !options.Do_Project))
        __builtin_trap();
    return 0;
}
