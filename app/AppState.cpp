// The configurator's shared state for one run: texts, folders, the open configuration, settings.
#include "app/AppState.h"

#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace tessel {

// Keeps the open configuration and the name to reopen in step, copies the dialog's options in and
// out, and derives the working folders from the folders chosen at start. SetAppDir goes through
// UseFolders to TakeFolders, which sets the paths; UseFolders then creates what is missing. The
// folder getters read Folders and AppDir, so one of these calls must come before them.
void AppState::OpenConfiguration(const std::string& name) {
    // Open throws on a name it refuses, so it goes first: ConfigurationToReopen then keeps its old
    // value.
    Active.Open(ProjectsDir, name);
    ConfigurationToReopen = name;
}

void AppState::CloseConfiguration() {
    Active.Close();
    ConfigurationToReopen.clear();
}

SoftwareOptions AppState::Options() const {
    // Filled by position: the order must match the fields of SoftwareOptions, where swapped flags
    // would still compile.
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
    UseFolders(PortableFolders(appDir));
}

void AppState::TakeFolders(const AppFolders& folders) {
    // Stored first because Installed() reads Folders.mode.
    Folders = folders;
    AppDir = folders.programDir;
    const std::filesystem::path own = Installed() ? folders.dataDir : AppDir;
    MasterDir = own / "MASTER";
    ProjectsDir = own / "PROJECTS";
    LanguageDir = own / "LANGUAGE";
}

void AppState::UseFolders(const AppFolders& folders) {
    TakeFolders(folders);
    if (Installed()) {
        for (const auto& dir : {folders.settingsDir, folders.dataDir}) {
            std::error_code ec;
            std::filesystem::create_directories(dir, ec);  // as below: reported where used
        }
    }
    for (const auto& dir : {MasterDir, ProjectsDir, LanguageDir}) {
        std::error_code ec;
        // Makes one level only, so an installed data folder has to be created by the loop above.
        std::filesystem::create_directory(dir,
                                          ec);  // a failure shows later where the folder is used
    }
}

std::filesystem::path AppState::SettingsFolder() const {
    return Installed() ? Folders.settingsDir : AppDir;
}

std::filesystem::path AppState::DataFolder() const {
    return Installed() ? Folders.dataDir : AppDir;
}

std::vector<std::filesystem::path> AppState::LanguageDirs() const {
    if (!Installed()) return {LanguageDir};
    return {LanguageDir, Folders.shippedDir / "LANGUAGE"};
}

std::vector<std::filesystem::path> AppState::ProgramDirs() const {
    if (!Installed()) return {AppDir};
    return {AppDir, Folders.helperDir};
}

}  // namespace tessel
