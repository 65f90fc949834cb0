// Where the configurator keeps its files: beside the program (portable), or in the user's own
// folders with the shipped files in the install's share folder (installed).
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "localisation/TextNames.h"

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

// A folder the configurator writes into but cannot, with its label (Settings:, Configurations:)
// and the system's reason.
struct FolderProblem {
    Text label;
    std::filesystem::path folder;
    std::string reason;
};

// The folders the configurator writes into, the settings folder and PROJECTS, that this user
// cannot create files in, tried as platform::FolderWriteProblem tries (a folder still to be made
// by the nearest one that is there). Nothing is left behind by the trial.
std::vector<FolderProblem> UnwritableFolders(const AppFolders& folders);

// One message naming each of them with its reason, in the language of `texts`.
std::string DescribeUnwritableFolders(const std::vector<FolderProblem>& problems,
                                      const UiTextTable& texts);

// A few lines naming the mode and each folder in use, in the language of `texts` (for --help and
// the About box); folders that cannot be written are named in the line of the mode.
std::string DescribeFolders(const AppFolders& folders, const UiTextTable& texts,
                            const std::vector<FolderProblem>& problems = {});

}  // namespace tessel
