// The configurator's shared state for one run: texts, folders, the open configuration, settings.
#pragma once
#include <filesystem>
#include <string>

#include "app/ActiveConfiguration.h"
#include "app/Product.h"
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

    // Makes ProjectsDir/name the active configuration and the one to reopen.
    void OpenConfiguration(const std::string& name);
    // No configuration open and none to reopen.
    void CloseConfiguration();

    SoftwareOptions Options() const;
    void ApplyOptions(const SoftwareOptions& options);

    // Sets AppDir and the three folders beside it, creating those that are missing (silently).
    void SetAppDir(const std::filesystem::path& appDir);

    // One text of the table, UTF-8.
    const std::string& T(Text text) const { return UiTexts[text]; }
};

}  // namespace tessel
