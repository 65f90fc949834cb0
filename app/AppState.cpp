// The configurator's shared state for one run: texts, folders, the open configuration, settings.
#include "app/AppState.h"

#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace tessel {

void AppState::OpenConfiguration(const std::string& name) {
    ActiveConfName = name;
    ActiveConfDir = ProjectsDir / platform::PathFromUtf8(name);
    Set_Files();
}

void AppState::CloseConfiguration() {
    ActiveConfDir.clear();
    Set_Files();
}

void AppState::Set_Files() {
    ParGenPath = ActiveConfDir / "ParGen.xml";
    SdoPath = ActiveConfDir / "sdo.xml";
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
