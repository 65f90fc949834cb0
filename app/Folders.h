// Where the configurator keeps its files: beside the program (portable), or in the user's own
// folders with the shipped files in the install's share folder (installed).
#pragma once
#include <filesystem>
#include <string>

namespace tessel {
struct UiTextTable;

enum class FolderMode { Portable, Installed };

// The folders of one run.
struct AppFolders {
    FolderMode mode = FolderMode::Portable;
    std::filesystem::path programDir;   // folder of the running program
    std::filesystem::path settingsDir;  // holds Tessel.xml
    std::filesystem::path dataDir;      // holds PROJECTS, MASTER, the user's LANGUAGE, Lanflash.xml
    std::filesystem::path shippedDir;   // holds Maker.xml and the shipped LANGUAGE
    std::filesystem::path helperDir;    // installed: where the updaters live; empty when portable
};

// Where an installed program finds what is installed with it, relative to its own folder.
struct InstallLayout {
    std::filesystem::path shippedFromProgram;  // e.g. ../share/tessel-cx4810
    std::filesystem::path helpersFromProgram;  // e.g. ../libexec/tessel-cx4810
};

// Folder of the running program (links resolved); from argv[0] where the system cannot tell.
std::filesystem::path RunningProgramDir(const char* argv0);

// The layout this build installs with (set by the build from its install folders).
InstallLayout BuiltInstallLayout();

// True when the program's folder holds a PROJECTS folder that this user may write into, or a file
// named "portable": the program then keeps everything beside itself.
bool IsPortableFolder(const std::filesystem::path& programDir);

// Everything in programDir.
AppFolders PortableFolders(const std::filesystem::path& programDir);

// Settings in configDir, the user's files in dataDir, the shipped files and the updaters where
// the layout puts them relative to programDir.
AppFolders InstalledFolders(const std::filesystem::path& programDir,
                            const std::filesystem::path& configDir,
                            const std::filesystem::path& dataDir, const InstallLayout& layout);

// Portable when IsPortableFolder(programDir), installed otherwise.
AppFolders ChooseFolders(const std::filesystem::path& programDir,
                         const std::filesystem::path& configDir,
                         const std::filesystem::path& dataDir, const InstallLayout& layout);

// The folder of Maker.xml for a program in programDir that is not the configurator: beside it
// when the file is there, else the install's share folder.
std::filesystem::path MakerFolder(const std::filesystem::path& programDir,
                                  const InstallLayout& layout);

// A few lines naming the mode and each folder in use, in the language of `texts` (for --help and
// the About box).
std::string DescribeFolders(const AppFolders& folders, const UiTextTable& texts);

}  // namespace tessel
