// What the configurator could not keep when the system ended it, told at the next start.
#pragma once
// When the system ends the configurator (a log-off, a shut-down, SIGTERM) whatever window is
// open, the settings are written at once and the open dialogs are dropped; what could not be kept
// is written beside Tessel.xml into Tessel-unsaved.xml, which the next start reads, tells and
// removes:
//   <Unsaved><Settings File="..." Reason="..."/><Dialog Name="SetCommunication"/>
//   <ReadConfiguration Name="..."/></Unsaved>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "localisation/UiTexts.h"

namespace tessel {

inline constexpr const char* kUnsavedAtQuitFile = "Tessel-unsaved.xml";

// A dialog whose typed values were dropped.
enum class DroppedDialog { CommunicationSettings, RegisterMap };

struct UnsavedAtQuit {
    struct SettingsFile {
        std::string file;    // Tessel.xml as the user reads its path
        std::string reason;  // the system's
        bool operator==(const SettingsFile&) const = default;
    };
    std::optional<SettingsFile> settings;  // Tessel.xml could not be written
    std::vector<DroppedDialog> dialogs;
    std::string keptReadConfiguration;  // the name a configuration read from a device got

    bool Empty() const { return !settings && dialogs.empty() && keptReadConfiguration.empty(); }
    bool operator==(const UnsavedAtQuit&) const = default;
};

// Writes the note into `settingsFolder` atomically, or removes an old one when `unsaved` is
// empty. Throws platform::FileError.
void WriteUnsavedAtQuit(const std::filesystem::path& settingsFolder, const UnsavedAtQuit& unsaved);

// The note of the last run, removed from `settingsFolder` once read; nothing when there is none.
// A note that cannot be read or holds what no run writes is removed and gives nothing.
std::optional<UnsavedAtQuit> TakeUnsavedAtQuit(const std::filesystem::path& settingsFolder);

// The note as the next start tells it, in the language of `texts`: one line per thing not kept.
std::string UnsavedAtQuitText(const UnsavedAtQuit& unsaved, const UiTextTable& texts);

}  // namespace tessel
