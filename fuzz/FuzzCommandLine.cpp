// The command line that the configurator splits before starting the updater.
#include <cstdint>
#include <string_view>

#include "platform/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& arg : tessel::platform::SplitCommandLine(text)) {
        if (arg.empty() || arg.size() > size) __builtin_trap();
    }
    return 0;
}
