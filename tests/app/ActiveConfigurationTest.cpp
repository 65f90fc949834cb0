/*
 * Tests that the active configuration keeps its name, folder and file paths in step: opening sets
 * them together, closing empties them, and a refused name leaves the earlier ones standing. The
 * last test goes through AppState, whose open and close also maintain the name to reopen. The
 * tests compare paths only and create no folders.
 */
#include "app/ActiveConfiguration.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "app/AppState.h"

namespace tessel {
namespace {

namespace fs = std::filesystem;

TEST(ActiveConfiguration, OpenSetsNameFolderAndFilesTogetherAndCloseClearsThemAll) {
#ifdef _WIN32
    const std::string name = "Line 2";  // Windows holds no name that ends in a blank
#else
    const std::string name = "Line 2 ";  // the trailing blank is part of the name
#endif
    ActiveConfiguration active;
    EXPECT_FALSE(active.IsOpen());
    EXPECT_EQ(active.ParGenPath(), fs::path());

    active.Open("/p/PROJECTS", name);
    EXPECT_TRUE(active.IsOpen());
    EXPECT_EQ(active.Name(), name);
    const fs::path folder = fs::path("/p/PROJECTS") / name;
    EXPECT_EQ(active.Folder(), folder);
    EXPECT_EQ(active.ParGenPath(), folder / "ParGen.xml");
    EXPECT_EQ(active.SdoPath(), folder / "sdo.xml");

    active.Close();
    EXPECT_FALSE(active.IsOpen());
    EXPECT_EQ(active.Name(), "");
    EXPECT_EQ(active.Folder(), fs::path());
    EXPECT_EQ(active.SdoPath(), fs::path());
}

TEST(ActiveConfiguration, NameThatWouldLeaveProjectsIsRefusedAndChangesNothing) {
    ActiveConfiguration active;
    active.Open("/p/PROJECTS", "Plant");
    // An empty name and "." would mean PROJECTS itself, ".." and "../x" lead out of it, "a/b" goes
    // a level deeper, and "C:x" is relative to a drive on Windows.
    for (const char* name : {"", ".", "..", "../x", "a/b", "C:x"}) {
        EXPECT_THROW(active.Open("/p/PROJECTS", name), std::invalid_argument) << name;
        EXPECT_EQ(active.Folder(), fs::path("/p/PROJECTS/Plant")) << name;
        EXPECT_EQ(active.Name(), "Plant") << name;
    }
}

TEST(ActiveConfiguration, NameToReopenFollowsOpenAndClose) {
    AppState state;
    state.ProjectsDir = "/p/PROJECTS";
    // Starts with another name, so the check after opening proves that it was replaced.
    state.ConfigurationToReopen = "Missing at start";
    state.OpenConfiguration("Press");
    EXPECT_EQ(state.Active.Name(), "Press");
    EXPECT_EQ(state.ConfigurationToReopen, "Press");
    state.CloseConfiguration();
    EXPECT_FALSE(state.Active.IsOpen());
    EXPECT_EQ(state.ConfigurationToReopen, "");
}

}  // namespace
}  // namespace tessel
