#include "outputs/UProfibus_GSD.h"

#include <system_error>

#include "outputs/GsdText.h"
#include "platform/AtomicFile.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"
#include "shell/AppState.h"

namespace tessel::outputs {
namespace {

constexpr const char* kGsdFilter = "Generic Station Description (*.gsd)";

bool FileExists(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::exists(file, ec);
}

}  // namespace

void Create_GSD(AppState& state, platform::Prompts& prompts, QWidget* parent) {
    using platform::Q;
    // The counts are read before anything is asked, so a configuration without communication
    // settings gets its message and no file dialog.
    const auto counts = ReadGsdCounts(state.ParGenPath);
    if (!counts) {
        prompts.Error(parent, Q(state.T(155)));
        return;
    }
    const QString chosen = prompts.SaveFileName(
        parent, Q(platform::PathToUtf8(state.ActiveConfDir)), QString::fromLatin1(kGsdFilter));
    if (chosen.isEmpty()) return;
    const auto file = platform::PathFromUtf8(WithGsdExtension(platform::S(chosen)));
    if (FileExists(file) && !prompts.Confirm(parent, Q(state.T(154)))) return;
    Write_GSD(file, *counts, state.Maker);
}

}  // namespace tessel::outputs
