// Where the configurator keeps its files: beside the program (portable), or in the user's own
// folders with the shipped files in the install's share folder (installed).
#include "app/Folders.h"

#include <unistd.h>

#include <system_error>

#include "platform/Paths.h"

namespace tessel {
namespace fs = std::filesystem;

fs::path RunningProgramDir(const char* argv0) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return self.parent_path();
    return fs::absolute(fs::path(argv0), ec).parent_path();
}

InstallLayout BuiltInstallLayout() {
    return {TESSEL_SHARE_FROM_BIN, TESSEL_LIBEXEC_FROM_BIN};
}

bool IsPortableFolder(const fs::path& programDir) {
    std::error_code ec;
    if (fs::exists(programDir / "portable", ec)) return true;
    const fs::path projects = programDir / "PROJECTS";
    return fs::is_directory(projects, ec) && ::access(projects.c_str(), W_OK | X_OK) == 0;
}

AppFolders PortableFolders(const fs::path& programDir) {
    return {FolderMode::Portable, programDir, programDir, programDir, programDir, {}};
}

AppFolders InstalledFolders(const fs::path& programDir, const fs::path& configDir,
                            const fs::path& dataDir, const InstallLayout& layout) {
    return {FolderMode::Installed,
            programDir,
            configDir,
            dataDir,
            (programDir / layout.shippedFromProgram).lexically_normal(),
            (programDir / layout.helpersFromProgram).lexically_normal()};
}

AppFolders ChooseFolders(const fs::path& programDir, const fs::path& configDir,
                         const fs::path& dataDir, const InstallLayout& layout) {
    if (IsPortableFolder(programDir)) return PortableFolders(programDir);
    return InstalledFolders(programDir, configDir, dataDir, layout);
}

fs::path MakerFolder(const fs::path& programDir, const InstallLayout& layout) {
    std::error_code ec;
    if (fs::exists(programDir / "Maker.xml", ec)) return programDir;
    return (programDir / layout.shippedFromProgram).lexically_normal();
}

std::string DescribeFolders(const AppFolders& f) {
    const auto line = [](const char* what, const fs::path& p) {
        return std::string(what) + platform::PathToUtf8(p) + "\n";
    };
    if (f.mode == FolderMode::Portable) {
        return "Portable mode: everything is kept beside the program.\n" +
               line("  Folder:    ", f.programDir);
    }
    return "Installed mode: each user keeps their own files.\n" +
           line("  Settings:  ", f.settingsDir / "Tessel.xml") + line("  User data: ", f.dataDir) +
           line("  Shipped:   ", f.shippedDir) + line("  Updaters:  ", f.helperDir);
}

}  // namespace tessel
