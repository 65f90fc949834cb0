// The note of what a quit by the system could not keep: written, told once, never trusted blindly.
#include "app/UnsavedAtQuit.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace tessel {
namespace {

namespace fs = std::filesystem;
using tessel::testing::TempDir;

TEST(UnsavedAtQuit, IsReadBackOnceAndTellsEachThingNotKept) {
    TempDir dir;
    const UnsavedAtQuit unsaved{UnsavedAtQuit::SettingsFile{"/a/Tessel.xml", "Is a directory"},
                                {DroppedDialog::CommunicationSettings, DroppedDialog::RegisterMap},
                                "Read from device 2"};
    WriteUnsavedAtQuit(dir.path(), unsaved);
    EXPECT_EQ(TakeUnsavedAtQuit(dir.path()), unsaved);
    EXPECT_EQ(TakeUnsavedAtQuit(dir.path()), std::nullopt) << "told once";

    const std::string text = UnsavedAtQuitText(unsaved, BuiltInTexts());
    for (const char* said :
         {"ended by the system", "\"/a/Tessel.xml\" could not be written", "(Is a directory)",
          "typed in Set Communication", "typed in Set Access", "kept as \"Read from device 2\""}) {
        EXPECT_NE(text.find(said), std::string::npos) << said << " in\n" << text;
    }
    // Nothing to tell: no note is left, and an old one goes.
    WriteUnsavedAtQuit(dir.path(), unsaved);
    WriteUnsavedAtQuit(dir.path(), {});
    EXPECT_FALSE(fs::exists(dir / kUnsavedAtQuitFile));
}

// A note that no run wrote, or that cannot be read, tells nothing and does not stay to be told
// at every start.
TEST(UnsavedAtQuit, ANoteNoRunWroteTellsNothing) {
    for (const char* content :
         {"not XML", "<Other/>", "<Unsaved><Dialog Name=\"Somewhere\"/></Unsaved>",
          "<Unsaved><Script/></Unsaved>", "<Unsaved/><Unsaved/>", "<Unsaved/>"}) {
        TempDir dir;
        dir.Write(kUnsavedAtQuitFile, content);
        EXPECT_EQ(TakeUnsavedAtQuit(dir.path()), std::nullopt) << content;
        EXPECT_FALSE(fs::exists(dir / kUnsavedAtQuitFile)) << content;
    }
    TempDir dir;
    fs::create_directories(dir / kUnsavedAtQuitFile / "inside");
    EXPECT_EQ(TakeUnsavedAtQuit(dir.path()), std::nullopt);
}

}  // namespace
}  // namespace tessel
