// The configurator's shared state for one run: texts, folders, the open configuration, settings.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "app/ActiveConfiguration.h"
#include "app/Folders.h"
#include "app/Product.h"
#include "app/SaveFolders.h"
#include "localisation/UiTexts.h"
#include "platform/MakerSettings.h"

namespace tessel {

// What the Software Options dialog edits and hands back when it is confirmed.
struct SoftwareOptions {
    std::string LanguageName = "English";
    bool InternetEnabled = false;
    bool UpdateCheckEnabled = false;
    bool JumpFieldOnEnter = false;
    bool AutoSizeOnDoubleClick = false;

    // The periodic version check runs only with both boxes ticked.
    bool VersionCheckOn() const { return InternetEnabled && UpdateCheckEnabled; }
    bool operator==(const SoftwareOptions&) const = default;
};

// The configurator's shared state for one run, owned by the main window. Dialogs read the parts
// they need and hand back values; the main window applies them here.
struct AppState {
    UiTextTable UiTexts;

    std::filesystem::path AppDir;       // folder of the running program
    std::filesystem::path MasterDir;    // AppDir/MASTER: firmware images
    std::filesystem::path ProjectsDir;  // AppDir/PROJECTS: one folder per configuration
    std::filesystem::path LanguageDir;  // AppDir/LANGUAGE: language files and flags

    // The configuration open now. The main window changes it, through OpenConfiguration and
    // CloseConfiguration below.
    ActiveConfiguration Active;
    // The configuration to reopen at the next start, as the settings file keeps it. It follows
    // every open and close; a saved name whose folder is missing at start stays as it was.
    std::string ConfigurationToReopen;

    std::string LastIpAddress = DefaultIpAddress;
    std::string LanguageName = "English";
    bool InternetEnabled = false;
    bool UpdateCheckEnabled = false;
    bool JumpFieldOnEnter = false;
    bool AutoSizeOnDoubleClick = false;

    platform::MakerSettings Maker;

    // Where the save dialogs open (GSD, report, CSV export): the main window starts it at the
    // user's Documents folder.
    SaveFolders SaveTo;

    // The folders chosen at start. In portable mode (the default) AppDir serves for all of them.
    AppFolders Folders;

    // Makes ProjectsDir/name the active configuration and the one to reopen.
    void OpenConfiguration(const std::string& name);
    // No configuration open and none to reopen.
    void CloseConfiguration();

    SoftwareOptions Options() const;
    void ApplyOptions(const SoftwareOptions& options);

    // Sets AppDir and the three folders beside it, creating those that are missing (silently).
    void SetAppDir(const std::filesystem::path& appDir);
    // The same for the chosen folders: installed, MASTER, PROJECTS and LANGUAGE are the user's,
    // in the data folder; the settings and data folders are created with their parents.
    void UseFolders(const AppFolders& folders);
    // The chosen folders as they are, creating nothing: for a program that only reads the
    // configurator's files (tessel-cli report).
    void TakeFolders(const AppFolders& folders);

    bool Installed() const { return Folders.mode == FolderMode::Installed; }
    // Folder of Tessel.xml.
    std::filesystem::path SettingsFolder() const;
    // Folder of the files written for the Ethernet updater (Lanflash.xml).
    std::filesystem::path DataFolder() const;
    // Where language files and flags are looked for, the user's folder first.
    std::vector<std::filesystem::path> LanguageDirs() const;
    // Where the updaters are looked for, in order.
    std::vector<std::filesystem::path> ProgramDirs() const;

    // One text of the table, UTF-8.
    const std::string& T(Text text) const { return UiTexts[text]; }
};

}  // namespace tessel
