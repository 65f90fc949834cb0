// The configurator's own small XML files are read at every start: Tessel.xml, Maker.xml beside
// the program and the note of what the last quit could not keep (Tessel-unsaved.xml). A damaged
// file must never stop the start-up, and nothing read from one may leave its folder or carry a
// control character into the window.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <unistd.h>

#include "FuzzFiles.h"
#include "app/Settings.h"
#include "app/UnsavedAtQuit.h"
#include "platform/MakerSettings.h"
#include "platform/Paths.h"
#include "platform/XmlRules.h"

using tessel::fuzz::RequireShowable;
using tessel::fuzz::Write;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("fuzz-settings-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    Write(dir / "Tessel.xml", input);
    tessel::AppState state;
    state.AppDir = dir;
    tessel::ReadSettings(state);
    // Names that become paths are plain components or absent.
    if (!state.ConfigurationToReopen.empty() &&
        !tessel::platform::IsPlainPathComponent(state.ConfigurationToReopen))
        __builtin_trap();
    if (!tessel::platform::IsPlainPathComponent(state.LanguageName)) __builtin_trap();
    RequireShowable(state.LastIpAddress);

    Write(dir / "Maker.xml", input);
    const tessel::platform::MakerSettings maker = tessel::platform::LoadMakerSettings(dir);
    for (const std::string* text :
         {&maker.webHost, &maker.gsdCompany, &maker.gsdStreet, &maker.gsdTown, &maker.gsdRegion,
          &maker.gsdPhone, &maker.gsdFax, &maker.gsdEmail})
        RequireShowable(*text);

    Write(dir / tessel::kUnsavedAtQuitFile, input);
    if (const auto unsaved = tessel::TakeUnsavedAtQuit(dir)) {
        (void)tessel::UnsavedAtQuitText(*unsaved, tessel::BuiltInTexts());
    }
    // Told once: the note is gone whatever it held.
    if (std::filesystem::exists(dir / tessel::kUnsavedAtQuitFile)) __builtin_trap();
    return 0;
}
