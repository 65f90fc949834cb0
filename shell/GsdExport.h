// Create GSD: asks for a file name and writes the GSD file of the open configuration.
#pragma once
#include <filesystem>
#include <optional>

class QWidget;

namespace tessel {
struct AppState;
namespace platform {
class Prompts;
}

namespace outputs {

// The PROFIBUS GSD step of the main window: asks where to save the GSD file of the active
// configuration (the dialog opens where a GSD file was last saved, see SaveFolders) and writes it.
// Without ParGen.xml it shows the message to set the communication first and asks nothing. A file
// that cannot be written throws platform::FileError; the caller runs this inside
// platform::RunGuarded, which shows the error's text.
// Gives the file written; nothing when none was.
std::optional<std::filesystem::path> SaveGsdFile(AppState& state, platform::Prompts& prompts,
                                                 QWidget* parent);

}  // namespace outputs
}  // namespace tessel
