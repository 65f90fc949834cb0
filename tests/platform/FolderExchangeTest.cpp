// Two folders swapped: in one step where the system has the call, else in three renames; a swap
// that cannot be made leaves both as they were.
#include <gtest/gtest.h>

#include "platform/FolderExchange.h"
#include "support/TempDir.h"

namespace tessel::platform {
namespace {

namespace fs = std::filesystem;
using tessel::testing::ReadFile;
using tessel::testing::TempDir;

// Counts only the direct entries of the folder, names with a leading dot included, so a hidden
// leftover such as a temporary name raises the count.
std::size_t Entries(const fs::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
    return count;
}

TEST(FolderExchange, SwapsWhatTheTwoFoldersHold) {
    // Both functions have the same signature, so one loop puts them through the same checks, each
    // pass in a fresh folder.
    for (const auto exchange : {&ExchangeFolders, &ExchangeFoldersByRenames}) {
        TempDir root;
        root.Write("plant/ParGen.xml", "old");
        root.Write("plant/notes.txt", "notes");
        root.Write(".plant.new0/ParGen.xml", "new");
        std::string error;
        const FolderExchange done = exchange(root / "plant", root / ".plant.new0", error);
        ASSERT_NE(done, FolderExchange::Failed) << error;
        EXPECT_EQ(ReadFile(root / "plant" / "ParGen.xml"), "new");
        // Only the old folder held notes.txt. Its absence here and its presence on the other side
        // show that whole folders changed places, not that files were copied over one another.
        EXPECT_FALSE(fs::exists(root / "plant" / "notes.txt"));
        EXPECT_EQ(ReadFile(root / ".plant.new0" / "ParGen.xml"), "old");
        EXPECT_EQ(ReadFile(root / ".plant.new0" / "notes.txt"), "notes");
        EXPECT_EQ(Entries(root.path()), 2u) << "no name of the renames is left";
        // Only the rename variant has a fixed result; ExchangeFolders may report either way of
        // swapping, depending on the system.
        if (exchange == &ExchangeFoldersByRenames) {
            EXPECT_EQ(done, FolderExchange::ThreeRenames);
        }
    }
}

TEST(FolderExchange, SwapThatCannotBeMadeLeavesBothAsTheyWere) {
    for (const auto exchange : {&ExchangeFolders, &ExchangeFoldersByRenames}) {
        TempDir root;
        root.Write("plant/ParGen.xml", "old");
        std::string error;
        EXPECT_EQ(exchange(root / "plant", root / "missing", error), FolderExchange::Failed);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(ReadFile(root / "plant" / "ParGen.xml"), "old");
        // One entry means that plant is back under its own name, with no intermediate name left
        // and no folder "missing" created.
        EXPECT_EQ(Entries(root.path()), 1u);
    }
}

}  // namespace
}  // namespace tessel::platform
