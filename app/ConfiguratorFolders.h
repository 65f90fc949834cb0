// The configurator's folders for a program in a given folder, with the user's folders taken from
// the desktop's standard locations under the configurator's own name.
#pragma once
#include <filesystem>

#include "app/Folders.h"

namespace tessel {

// The folders the configurator uses when it runs from programDir: everything beside it when that
// folder is portable, else the user's configuration and data folders of the configurator (also
// when the caller is another program, such as tessel-cli, so that both find the same files).
AppFolders ConfiguratorFolders(const std::filesystem::path& programDir);

// The user's Documents folder, where the save dialogs open the first time; the home folder when
// the desktop names none that exists.
std::filesystem::path DocumentsFolder();

}  // namespace tessel
