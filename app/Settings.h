// Tessel.xml, the configurator's own settings file: read at start-up, written on close.
#pragma once
#include <string>

#include "app/AppState.h"

namespace tessel {

// Reads Tessel.xml (in the settings folder) into the settings of the state. A missing file, a file
// that is not well-formed XML and every missing element give their defaults, value by value. A
// projectname or language that is not one plain path component reads as missing.
void ReadSettings(AppState& state);

// The Tessel.xml text of the state's settings.
std::string SettingsToXml(const AppState& state);

// Writes Tessel.xml atomically; throws platform::FileError.
void WriteSettings(const AppState& state);

}  // namespace tessel
