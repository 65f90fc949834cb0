// The Report tool button: asks for a file name and writes the open configuration's report.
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

// The main window's Report button: asks where to save the commissioning report of the active
// configuration (PDF, or HTML when the name ends in ".html" or ".htm"; a name without either
// form gets ".pdf"; the dialog opens where a report was last saved, see SaveFolders), asks before
// replacing an existing file, and writes it in the language in use. A project file that cannot be
// read or a file that cannot be written throws; the caller runs this inside platform::RunGuarded,
// which shows the error's text. Needs an open configuration.
// Gives the file written; nothing when none was.
std::optional<std::filesystem::path> SaveReport(AppState& state, platform::Prompts& prompts,
                                                QWidget* parent);

}  // namespace outputs
}  // namespace tessel
