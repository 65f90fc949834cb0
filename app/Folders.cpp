// Where the configurator keeps its files: beside the program (portable), or in the user's own
// folders with the shipped files in the install's share folder (installed).
#include "app/Folders.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

#include "localisation/FillText.h"
#include "localisation/UiTexts.h"
#include "platform/Paths.h"
#include "platform/PrivateFile.h"
#include "platform/SystemFile.h"
#include "platform/ThisProgram.h"

namespace tessel {
namespace fs = std::filesystem;

// Decides where one run keeps its files and puts the result into words for the user. ChooseFolders
// asks IsPortableFolder and builds an AppFolders through PortableFolders or InstalledFolders.
// UnwritableFolders tries the folders that are written to, and its list feeds both Describe
// functions. Nothing is remembered between calls: each works from its arguments and, where needed,
// the file system.
fs::path RunningProgramDir(const char* argv0) {
    return platform::ThisProgramFile(argv0).parent_path();
}

InstallLayout BuiltInstallLayout() {
    return {TESSEL_SHARE_FROM_BIN, TESSEL_LIBEXEC_FROM_BIN};
}

bool IsPortableFolder(const fs::path& programDir) {
    std::error_code ec;
    // With an error code exists does not throw; a lookup that fails counts as no marker, and the
    // PROJECTS test decides.
    if (fs::exists(programDir / "portable", ec)) return true;
    return platform::MayCreateFilesIn(programDir / "PROJECTS");
}

namespace {

// The folder that `relative` names from the program's folder; "." is that folder itself, named
// without a trailing separator.
fs::path FromProgram(const fs::path& programDir, const fs::path& relative) {
    const fs::path folder = (programDir / relative).lexically_normal();
    // For /usr/bin, "../share/x" gives /usr/share/x, while "." normalises to "/usr/bin/", which
    // has no filename, so parent_path cuts it to /usr/bin. An absolute `relative` would replace
    // programDir altogether.
    return folder.has_filename() ? folder : folder.parent_path();
}

}  // namespace

AppFolders PortableFolders(const fs::path& programDir) {
    // In order: program, settings, data and shipped folder. The helper folder stays empty, and
    // AppState::ProgramDirs leaves it out in this mode.
    return {FolderMode::Portable, programDir, programDir, programDir, programDir, {}};
}

AppFolders InstalledFolders(const fs::path& programDir, const fs::path& configDir,
                            const fs::path& dataDir, const InstallLayout& layout) {
    return {FolderMode::Installed,
            programDir,
            configDir,
            dataDir,
            FromProgram(programDir, layout.shippedFromProgram),
            FromProgram(programDir, layout.helpersFromProgram)};
}

AppFolders ChooseFolders(const fs::path& programDir, const fs::path& configDir,
                         const fs::path& dataDir, const InstallLayout& layout) {
    if (IsPortableFolder(programDir)) return PortableFolders(programDir);
    return InstalledFolders(programDir, configDir, dataDir, layout);
}

fs::path MakerFolder(const fs::path& programDir, const InstallLayout& layout) {
    std::error_code ec;
    // Goes by the file alone, not by the folder mode, so a portable marker or a PROJECTS folder
    // has no effect here.
    if (fs::exists(programDir / "Maker.xml", ec)) return programDir;
    return FromProgram(programDir, layout.shippedFromProgram);
}

std::vector<FolderProblem> UnwritableFolders(const AppFolders& f) {
    // The same choice as AppState::TakeFolders makes for PROJECTS; the two must agree, or the
    // trial would test a folder that is not in use.
    const fs::path own = f.mode == FolderMode::Installed ? f.dataDir : f.programDir;
    std::vector<FolderProblem> problems;
    for (const auto& [label, folder] : {std::pair{Text::SettingsFileLabel, f.settingsDir},
                                        std::pair{Text::ConfigurationsLabel, own / "PROJECTS"}}) {
        std::string reason = platform::FolderWriteProblem(folder);
        // An empty reason means the folder can be written, so an empty list means no problem.
        if (!reason.empty()) problems.push_back({label, folder, std::move(reason)});
    }
    return problems;
}

namespace {

// Characters of a UTF-8 text, for lining up columns in a font of one width.
std::size_t Characters(const std::string& utf8) {
    // Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx): "ä" is C3 A4 and
    // counts once.
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

std::string DescribeUnwritableFolders(const std::vector<FolderProblem>& problems,
                                      const UiTextTable& texts) {
    // A message box's font gives characters widths of their own: no columns to line up.
    std::string text = texts[Text::FoldersNotWritable] + "\n";
    for (const auto& p : problems) {
        text += "\n" + texts[p.label] + " " + platform::ShownPath(p.folder) + " (" + p.reason + ")";
    }
    return text;
}

std::string DescribeFolders(const AppFolders& f, const UiTextTable& texts,
                            const std::vector<FolderProblem>& problems) {
    std::vector<std::pair<Text, fs::path>> folders;
    if (f.mode == FolderMode::Portable) {
        folders = {{Text::ProgramFolderLabel, f.programDir}};
    } else {
        folders = {{Text::SettingsFileLabel, f.settingsDir / "Tessel.xml"},
                   {Text::UserDataLabel, f.dataDir},
                   {Text::ShippedFilesLabel, f.shippedDir},
                   {Text::UpdatersLabel, f.helperDir}};
    }
    // The paths start in one column where the font gives each character the same width.
    std::size_t width = 0;
    for (const auto& [label, path] : folders) width = std::max(width, Characters(texts[label]));
    std::string text =
        texts[f.mode == FolderMode::Portable ? Text::PortableModeNote : Text::InstalledModeNote];
    if (!problems.empty()) {
        std::string named;
        for (const auto& p : problems) {
            std::string label = texts[p.label];
            // The labels head a line elsewhere; inside this sentence "Settings:" becomes
            // "Settings".
            if (label.ends_with(':')) label.pop_back();
            named += (named.empty() ? "" : ", ") + label + " " + platform::ShownPath(p.folder) +
                     " (" + p.reason + ")";
        }
        // CannotBeWritten is filled with one value, so the problems are joined with commas
        // beforehand.
        text += " " + FillText(texts[Text::CannotBeWritten], {named});
    }
    text += "\n";
    for (const auto& [label, path] : folders) {
        const std::string& name = texts[label];
        // Pads to the longest label plus one space: with labels of 9 and 14 characters the gaps
        // are 6 and 1. The subtraction cannot wrap below zero, because width is the maximum over
        // these same labels.
        text += "  " + name + std::string(width - Characters(name) + 1, ' ') +
                platform::ShownPath(path) + "\n";
    }
    return text;
}

}  // namespace tessel
