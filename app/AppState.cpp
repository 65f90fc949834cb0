// The configurator's shared state for one run: texts, folders, the open configuration, settings.
#include "app/AppState.h"

#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace tessel {

void AppState::OpenConfiguration(const std::string& name) {
    Active.Open(ProjectsDir, name);
    ConfigurationToReopen = name;
}

void AppState::CloseConfiguration() {
    Active.Close();
    ConfigurationToReopen.clear();
}

SoftwareOptions AppState::Options() const {
    return {LanguageName, InternetEnabled, UpdateCheckEnabled, JumpFieldOnEnter,
            AutoSizeOnDoubleClick};
}

void AppState::ApplyOptions(const SoftwareOptions& options) {
    LanguageName = options.LanguageName;
    InternetEnabled = options.InternetEnabled;
    UpdateCheckEnabled = options.UpdateCheckEnabled;
    JumpFieldOnEnter = options.JumpFieldOnEnter;
    AutoSizeOnDoubleClick = options.AutoSizeOnDoubleClick;
}

void AppState::SetAppDir(const std::filesystem::path& appDir) {
    AppDir = appDir;
    MasterDir = AppDir / "MASTER";
    ProjectsDir = AppDir / "PROJECTS";
    LanguageDir = AppDir / "LANGUAGE";
    for (const auto& dir : {MasterDir, ProjectsDir, LanguageDir}) {
        std::error_code ec;
        std::filesystem::create_directory(dir,
                                          ec);  // a failure shows later where the folder is used
    }
}

}  // namespace tessel
