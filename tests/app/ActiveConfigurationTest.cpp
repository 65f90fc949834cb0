#include "app/ActiveConfiguration.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "app/AppState.h"

namespace tessel {
namespace {

namespace fs = std::filesystem;

TEST(ActiveConfiguration, OpenSetsNameFolderAndFilesTogetherAndCloseClearsThemAll) {
    ActiveConfiguration active;
    EXPECT_FALSE(active.IsOpen());
    EXPECT_EQ(active.ParGenPath(), fs::path());

    active.Open("/p/PROJECTS", "Line 2 ");
    EXPECT_TRUE(active.IsOpen());
    EXPECT_EQ(active.Name(), "Line 2 ");
    EXPECT_EQ(active.Folder(), fs::path("/p/PROJECTS/Line 2 "));
    EXPECT_EQ(active.ParGenPath(), fs::path("/p/PROJECTS/Line 2 /ParGen.xml"));
    EXPECT_EQ(active.SdoPath(), fs::path("/p/PROJECTS/Line 2 /sdo.xml"));

    active.Close();
    EXPECT_FALSE(active.IsOpen());
    EXPECT_EQ(active.Name(), "");
    EXPECT_EQ(active.Folder(), fs::path());
    EXPECT_EQ(active.SdoPath(), fs::path());
}

TEST(ActiveConfiguration, NameThatWouldLeaveProjectsIsRefusedAndChangesNothing) {
    ActiveConfiguration active;
    active.Open("/p/PROJECTS", "Plant");
    for (const char* name : {"", ".", "..", "../x", "a/b", "C:x"}) {
        EXPECT_THROW(active.Open("/p/PROJECTS", name), std::invalid_argument) << name;
        EXPECT_EQ(active.Folder(), fs::path("/p/PROJECTS/Plant")) << name;
        EXPECT_EQ(active.Name(), "Plant") << name;
    }
}

TEST(ActiveConfiguration, NameToReopenFollowsOpenAndClose) {
    AppState state;
    state.ProjectsDir = "/p/PROJECTS";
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
