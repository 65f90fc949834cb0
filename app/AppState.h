// The configurator's shared state for one run: texts, folders, the open configuration, settings.
#pragma once
#include <filesystem>
#include <string>

#include "app/Product.h"
#include "localisation/UiTexts.h"
#include "platform/MakerSettings.h"

namespace tessel {

// The configurator's shared state: owned by the main window, handed by reference to every
// dialog, alive for the whole run.
struct AppState {
    UiTextTable UiTexts;

    std::filesystem::path AppDir;       // folder of the running program
    std::filesystem::path MasterDir;    // AppDir/MASTER: firmware images
    std::filesystem::path ProjectsDir;  // AppDir/PROJECTS: one folder per configuration
    std::filesystem::path LanguageDir;  // AppDir/LANGUAGE: language files and flags

    std::string ActiveConfName;           // empty: none
    std::filesystem::path ActiveConfDir;  // empty: no configuration is open
    std::filesystem::path ParGenPath;     // ActiveConfDir/ParGen.xml
    std::filesystem::path SdoPath;        // ActiveConfDir/sdo.xml

    std::string LastIpAddress = DefaultIpAddress;
    std::string LanguageName = "English";
    bool InternetEnabled = false;
    bool UpdateCheckEnabled = false;
    bool JumpFieldOnEnter = false;
    bool AutoSizeOnDoubleClick = false;

    platform::MakerSettings Maker;

    bool HasActiveConf() const { return !ActiveConfDir.empty(); }

    // Makes `name` the active configuration (ProjectsDir/name) and derives the file paths.
    void OpenConfiguration(const std::string& name);
    // No configuration open.
    void CloseConfiguration();

    // ParGenPath and SdoPath from ActiveConfDir.
    void Set_Files();

    // Sets AppDir and the three folders beside it, creating those that are missing (silently).
    void SetAppDir(const std::filesystem::path& appDir);

    // One text of the table, UTF-8.
    const std::string& T(Text text) const { return UiTexts[text]; }
};

}  // namespace tessel
