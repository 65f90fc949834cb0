// Why a project file could not be used, in the user's language: the file, the line and what to do.
#pragma once
#include <string>

#include "localisation/UiTexts.h"
#include "project/Configuration.h"

namespace tessel::project {

// The fault of `status` as the window shows it, in the language of `texts`: which file, what is
// wrong (the system's reason for a file it will not read, the line of a refused one) and what to
// do. In English it is the message the reader's error carries. Empty when the file was read or
// is missing: each consumer says in its own words what a missing file means.
std::string FileFaultText(const ProjectFileStatus& status, const UiTextTable& texts);

// For a window's action: throws platform::FileError with FileFaultText for the first file of
// `config` that is there but cannot be used (ParGen.xml first), so that the action's error box
// says it in the user's language. Nothing when every file was read or is missing.
void ThrowFileFaults(const Configuration& config, const UiTextTable& texts);

// What the main window says once when a configuration opens whose ParGen.xml or sdo.xml is there
// but cannot be used: for each such file its fault and the way out that the dialogs offer
// (starting over, the old file kept beside the new one; what still works meanwhile). Empty when
// both files were read or are missing.
std::string UnreadableFilesNotice(const Configuration& config, const UiTextTable& texts);

}  // namespace tessel::project
