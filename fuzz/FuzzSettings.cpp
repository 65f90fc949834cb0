// Tessel.xml is read at every start; a damaged file must never stop the start-up.
#include <cstdint>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/Settings.h"
#include "platform/Paths.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("fuzz-settings-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    std::ofstream(dir / "Tessel.xml", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    tessel::AppState state;
    state.AppDir = dir;
    tessel::ReadSettings(state);
    // Names that become paths are plain components or absent.
    if (!state.ConfigurationToReopen.empty() &&
        !tessel::platform::IsPlainPathComponent(state.ConfigurationToReopen))
        __builtin_trap();
    if (!tessel::platform::IsPlainPathComponent(state.LanguageName)) __builtin_trap();
    return 0;
}
