// Create GSD: asks for a file name and writes the GSD file of the open configuration.
#include "shell/GsdExport.h"

#include "app/AppState.h"
#include "outputs/ConfigChecker.h"
#include "outputs/GsdText.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"
#include "project/FileFaultText.h"

namespace tessel::outputs {
namespace {

constexpr const char* kGsdFilter = "Generic Station Description (*.gsd)";

}  // namespace

std::optional<std::filesystem::path> SaveGsdFile(AppState& state, platform::Prompts& prompts,
                                                 QWidget* parent) {
    using platform::Q;
    // The counts are read before anything is asked, so a configuration without communication
    // settings gets its message and no file dialog.
    const project::Configuration config = project::ReadConfiguration(
        state.Active.Folder(), project::ConfigurationFiles::CommunicationOnly);
    project::ThrowFileFaults(config, state.UiTexts);
    const auto counts = GsdCountsOf(config);
    if (!counts) {
        prompts.Error(parent, Q(state.T(Text::SetCommunicationBeforeGsd)));
        return std::nullopt;
    }
    // Byte counts that Set Communication refuses would describe another device.
    if (const auto faults = GsdByteCountFaults(config, state.UiTexts); !faults.empty()) {
        prompts.Error(parent, Q(faults.front().text));
        return std::nullopt;
    }
    const QString chosen =
        prompts.SaveFileName(parent, Q(platform::PathToUtf8(state.SaveTo.For(SavedFile::Gsd))),
                             QString::fromLatin1(kGsdFilter));
    const auto file = platform::FileToWrite(prompts, parent, chosen, WithGsdExtension,
                                            Q(state.T(Text::OverwriteFileQuestion)));
    if (!file) return std::nullopt;
    state.SaveTo.Remember(SavedFile::Gsd, *file);
    WriteGsdFile(*file, *counts, state.Maker);
    return file;
}

}  // namespace tessel::outputs
