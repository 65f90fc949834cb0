// Portable or installed: which folders the configurator keeps its files in.
#include "app/Folders.h"

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "app/Settings.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

namespace tessel {
namespace {

namespace fs = std::filesystem;
using tessel::testing::ReadFile;
using tessel::testing::TempDir;

// Both paths are relative to the program's folder: from usr/bin they lead to
// usr/share/tessel-cx4810 and usr/libexec/tessel-cx4810.
const InstallLayout kLayout{"../share/tessel-cx4810", "../libexec/tessel-cx4810"};

TEST(Folders, PortableOnlyWithAWritableProjectsFolderOrTheMarker) {
    struct Case {
        const char* what;
        void (*prepare)(const fs::path& bin);
        FolderMode mode;
    };
    // Each row prepares the program's folder and names the mode expected from it. A file called
    // PROJECTS does not count as the folder, while an empty marker file is enough.
    const Case cases[] = {
        {"nothing beside the program", [](const fs::path&) {}, FolderMode::Installed},
        {"marker file", [](const fs::path& bin) { testing::WriteFile(bin / "portable", ""); },
         FolderMode::Portable},
        {"PROJECTS folder", [](const fs::path& bin) { fs::create_directory(bin / "PROJECTS"); },
         FolderMode::Portable},
        {"PROJECTS is a file",
         [](const fs::path& bin) { testing::WriteFile(bin / "PROJECTS", ""); },
         FolderMode::Installed},
        {"other folders only",
         [](const fs::path& bin) {
             // MASTER and LANGUAGE alone must not switch to portable mode; only PROJECTS or the
             // marker does.
             fs::create_directory(bin / "MASTER");
             fs::create_directory(bin / "LANGUAGE");
         },
         FolderMode::Installed},
    };
    for (const Case& c : cases) {
        // A new root for each row, so that a marker or folder left by one case cannot decide the
        // next.
        TempDir root;
        const fs::path bin = root / "usr/bin";
        fs::create_directories(bin);
        c.prepare(bin);
        const AppFolders f = ChooseFolders(bin, root / "config", root / "data", kLayout);
        EXPECT_EQ(f.mode, c.mode) << c.what;
        EXPECT_EQ(f.programDir, bin) << c.what;
        if (c.mode == FolderMode::Portable) {
            // The config and data folders passed in play no part in portable mode: all three
            // folders are the program's own.
            for (const auto& dir : {f.settingsDir, f.dataDir, f.shippedDir}) EXPECT_EQ(dir, bin);
        } else {
            EXPECT_EQ(f.settingsDir, root / "config");
            EXPECT_EQ(f.dataDir, root / "data");
            // Path equality compares element by element, so this holds only if "usr/bin/../share"
            // has been reduced to "usr/share".
            EXPECT_EQ(f.shippedDir, root / "usr/share/tessel-cx4810");
            EXPECT_EQ(f.helperDir, root / "usr/libexec/tessel-cx4810");
        }
    }
}

// Installed, nothing is written beside the program: the settings go to the configuration
// folder, the user's folders into the data folder, both made with their parents.
TEST(Folders, InstalledStateKeepsTheUsersFilesInTheUsersFolders) {
    TempDir root;
    const fs::path bin = root / "usr/bin";
    fs::create_directories(bin);
    const fs::path config = root / "home/.config/Tessel";
    const fs::path data = root / "home/.local/share/Tessel";
    AppState s;
    // None of the folders under home exists yet; this call has to make them, parents included, as
    // the loop below checks.
    s.UseFolders(InstalledFolders(bin, config, data, kLayout));

    EXPECT_EQ(s.AppDir, bin);
    EXPECT_EQ(s.MasterDir, data / "MASTER");
    EXPECT_EQ(s.ProjectsDir, data / "PROJECTS");
    EXPECT_EQ(s.LanguageDir, data / "LANGUAGE");
    for (const auto& dir : {s.MasterDir, s.ProjectsDir, s.LanguageDir, config})
        EXPECT_TRUE(fs::is_directory(dir)) << dir;
    EXPECT_EQ(s.DataFolder(), data);
    // The order counts in this comparison: the user's own language folder comes before the shipped
    // one.
    EXPECT_EQ(s.LanguageDirs(), (std::vector<fs::path>{data / "LANGUAGE",
                                                       root / "usr/share/tessel-cx4810/LANGUAGE"}));
    // Here too the order is fixed: the program's own folder first, then the helper folder.
    EXPECT_EQ(s.ProgramDirs(), (std::vector<fs::path>{bin, root / "usr/libexec/tessel-cx4810"}));

    s.LanguageName = "Deutsch";
    WriteSettings(s);
    EXPECT_NE(ReadFile(config / "Tessel.xml").find("<language>Deutsch</language>"),
              std::string::npos);
    // Changed in memory only, so that getting "Deutsch" back proves that ReadSettings took it from
    // the file.
    s.LanguageName = "English";
    ReadSettings(s);
    EXPECT_EQ(s.LanguageName, "Deutsch");
    // Stands last so that it also covers the folders made by UseFolders and the file written by
    // WriteSettings.
    EXPECT_TRUE(fs::is_empty(bin)) << "nothing beside the program";
}

TEST(Folders, PortableStateKeepsEverythingBesideTheProgram) {
    TempDir root;
    AppState s;
    // SetAppDir alone gives the portable arrangement, with no separate settings or data folder
    // named.
    s.SetAppDir(root.path());
    EXPECT_EQ(s.SettingsFolder(), root.path());
    EXPECT_EQ(s.DataFolder(), root.path());
    // One entry, not two: the user's and the shipped language folder are the same here and must
    // not be listed twice.
    EXPECT_EQ(s.LanguageDirs(), std::vector<fs::path>{root / "LANGUAGE"});
    EXPECT_EQ(s.ProgramDirs(), std::vector<fs::path>{root.path()});
}

TEST(Folders, DescriptionNamesTheModeAndEveryFolder) {
    // These paths need not exist, since the description is made from the names alone. With
    // kLayout, "/opt/t/bin" leads to "/opt/t/share/tessel-cx4810" and
    // "/opt/t/libexec/tessel-cx4810".
    const AppFolders installed =
        InstalledFolders("/opt/t/bin", "/home/u/.config/T", "/home/u/.local/share/T", kLayout);
    const std::string text = DescribeFolders(installed, BuiltInTexts());
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // text begins with the mode.
    EXPECT_EQ(text.rfind("Installed mode", 0), 0u) << text;
    for (const char* folder : {"/home/u/.config/T/Tessel.xml", "/home/u/.local/share/T",
                               "/opt/t/share/tessel-cx4810", "/opt/t/libexec/tessel-cx4810"})
        EXPECT_NE(text.find(platform::ShownPath(folder)), std::string::npos) << folder << " in\n"
                                                                             << text;

    const std::string portable =
        DescribeFolders(PortableFolders("/media/stick/tessel"), BuiltInTexts());
    EXPECT_EQ(portable.rfind("Portable mode", 0), 0u) << portable;
    EXPECT_NE(portable.find(platform::ShownPath("/media/stick/tessel")), std::string::npos)
        << portable;
}

// The folders the configurator writes into are tried by creating a file in them (or, before
// they exist, in the nearest folder that does): a path that runs through a file (XDG_CONFIG_HOME
// set to a file) is named with its label and the reason; folders that are still to be made are
// fine. No file is left behind by the trial.
TEST(Folders, UnwritableFoldersAreNamedWithTheirReason) {
    TempDir root;
    const fs::path bin = root / "usr/bin";
    fs::create_directories(bin);
    // An ordinary file standing where a parent folder is needed; no folder can be made below it,
    // whatever rights the user has.
    testing::WriteFile(root / "not-a-folder", "");
    // The wording of the reason differs between systems, so the expected text is taken from the
    // same error code instead of being written out.
    const std::string notAFolder = std::make_error_code(std::errc::not_a_directory).message();
    const struct {
        const char* what;
        AppFolders folders;
        std::vector<std::pair<Text, fs::path>> unwritable;
    } cases[] = {
        {"installed, folders still to be made",
         InstalledFolders(bin, root / "config/T", root / "data/T", kLayout),
         {}},
        {"installed, settings below a file",
         InstalledFolders(bin, root / "not-a-folder/T", root / "data/T", kLayout),
         {{Text::SettingsFileLabel, root / "not-a-folder/T"}}},
        {"installed, both below a file",
         InstalledFolders(bin, root / "not-a-folder/c", root / "not-a-folder/d", kLayout),
         {{Text::SettingsFileLabel, root / "not-a-folder/c"},
          {Text::ConfigurationsLabel, root / "not-a-folder/d/PROJECTS"}}},
        {"portable", PortableFolders(bin), {}},
    };
    // The problems are compared by position, so the settings folder must be reported before the
    // configurations folder. The latter is named as the PROJECTS folder inside the data folder,
    // not as the data folder itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<FolderProblem> found = UnwritableFolders(c.folders);
        // An ASSERT, because the loop below indexes the expected list by the size of the found one
        // and would run past its end if they differed.
        ASSERT_EQ(found.size(), c.unwritable.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].label, c.unwritable[i].first);
            EXPECT_EQ(found[i].folder, c.unwritable[i].second);
            EXPECT_EQ(found[i].reason, notAFolder);
        }
    }
    // The portable row uses bin for its settings and data, so a trial file not removed there would
    // show up here.
    for (const auto& left : fs::directory_iterator(bin))
        ADD_FAILURE() << "the trial left " << left.path().filename();

    // Row 2 is the one with both folders below a file. This index and the 1 used further down
    // depend on the order of the table.
    const std::vector<FolderProblem> both = UnwritableFolders(cases[2].folders);
    EXPECT_EQ(DescribeUnwritableFolders(both, BuiltInTexts()),
              BuiltInTexts()[Text::FoldersNotWritable] + "\n\nSettings: " +
                  platform::ShownPath(root / "not-a-folder/c") + " (" + notAFolder +
                  ")\nConfigurations: " + platform::ShownPath(root / "not-a-folder/d/PROJECTS") +
                  " (" + notAFolder + ")");
    // --help and the About box say it in the line of the mode.
    const std::string described = DescribeFolders(cases[1].folders, BuiltInTexts(), both);
    // The folders described are those of row 1 but the problems are those of row 2, so the
    // expected paths end in "c" and "d/PROJECTS", not "T": the note comes from the list passed in.
    const std::string modeLine = described.substr(0, described.find('\n'));
    EXPECT_EQ(modeLine, BuiltInTexts()[Text::InstalledModeNote] + " Cannot be written: Settings " +
                            platform::ShownPath(root / "not-a-folder/c") + " (" + notAFolder +
                            "), Configurations " +
                            platform::ShownPath(root / "not-a-folder/d/PROJECTS") + " (" +
                            notAFolder + ").");
}

// A layout of "." keeps the shipped files and the updaters in the program's own folder, as the
// Windows build does.
TEST(Folders, InstalledBesideTheProgramWhenTheLayoutSaysSo) {
    // "/opt/t" joined with "." must come out as plain "/opt/t", because "/opt/t/." is not an equal
    // path.
    const AppFolders f = InstalledFolders("/opt/t", "/c", "/d", {".", "."});
    EXPECT_EQ(f.shippedDir, fs::path("/opt/t"));
    EXPECT_EQ(f.helperDir, fs::path("/opt/t"));
    EXPECT_EQ(MakerFolder("/opt/t", {".", "."}), fs::path("/opt/t"));
#ifdef _WIN32
    // Checked on Windows only, where the built-in layout is expected to be "." for both.
    EXPECT_EQ(BuiltInstallLayout().shippedFromProgram, fs::path("."));
    EXPECT_EQ(BuiltInstallLayout().helpersFromProgram, fs::path("."));
#endif
}

TEST(Folders, MakerSettingsBesideTheProgramElseFromTheInstall) {
    TempDir root;
    const fs::path bin = root / "usr/bin";
    fs::create_directories(bin);
    // The share folder has not been created, yet it is the answer: without a Maker.xml beside the
    // program the install location is given, whether or not it exists.
    EXPECT_EQ(MakerFolder(bin, kLayout), root / "usr/share/tessel-cx4810");
    // The same call now has to give bin, so the file is looked for at each call and its presence
    // alone decides.
    root.Write("usr/bin/Maker.xml", "<Maker/>");
    EXPECT_EQ(MakerFolder(bin, kLayout), bin);
}

}  // namespace
}  // namespace tessel
