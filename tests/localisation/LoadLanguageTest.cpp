// Choosing the language file at start and on a language change.
#include <gtest/gtest.h>

#include <string>

#include "localisation/UiTexts.h"
#include "support/TempDir.h"

namespace tessel {
namespace {

using tessel::testing::TempDir;

struct ChoiceCase {
    const char* requested;
    const char* resultingName;
    const char* entry3;  // what the chosen file (or none) leaves in entry 3
};

TEST(LoadLanguage, UsesTheNamedFileOrFallsBackToEnglish) {
    TempDir root;
    const auto dir = root / "LANGUAGE";
    root.Write("LANGUAGE/English.lng", "STR3 = Three from English.lng\n");
    root.Write("LANGUAGE/Partial.lng", "STR3 = Drei\n");
    root.Write("outside.lng", "STR3 = from outside the folder\n");
    std::filesystem::create_directory(dir / "Folder.lng");

    const ChoiceCase cases[] = {
        {"Partial", "Partial", "Drei"},
        {"English", "English", "Three from English.lng"},
        {"Klingon", "English", "Three from English.lng"},
        {"Folder", "English", "Three from English.lng"},      // a folder is no language file
        {"../outside", "English", "Three from English.lng"},  // names never leave the folder
        {"", "English", "Three from English.lng"},
    };
    for (const auto& c : cases) {
        UiTextTable texts;
        FillDefaultTexts(texts);
        for (auto& text : texts.items) text = "left over from the previous language";
        std::string name = c.requested;
        LoadLanguage(texts, dir, name);
        EXPECT_EQ(name, c.resultingName) << c.requested;
        EXPECT_EQ(texts[3], c.entry3) << c.requested;
        // Everything the file does not name is back to the built-in English.
        EXPECT_EQ(texts[4], "Step 4") << c.requested;
        EXPECT_EQ(texts.items.size(), static_cast<std::size_t>(kUiTextCount));
    }
}

TEST(LoadLanguage, WithoutAnyFileTheBuiltInTextsStay) {
    TempDir root;
    UiTextTable defaults;
    FillDefaultTexts(defaults);
    for (const auto& dir : {root.path(), root / "no such folder"}) {
        UiTextTable texts;
        std::string name = "Italiano";
        LoadLanguage(texts, dir, name);
        EXPECT_EQ(name, "English");
        EXPECT_EQ(texts.items, defaults.items);
        EXPECT_EQ(texts.UiTextCount, kUiTextCount);
    }
}

// Installed, the user's language folder comes before the shipped one: a user's file stands in for
// the shipped file of the same name, and the shipped files serve where the user has none.
TEST(LoadLanguage, TheFirstFolderHoldingTheFileWins) {
    TempDir root;
    const std::vector<std::filesystem::path> dirs = {root / "user", root / "shipped"};
    root.Write("user/Deutsch.lng", "STR3 = Drei (user)\n");
    root.Write("shipped/Deutsch.lng", "STR3 = Drei (shipped)\n");
    root.Write("shipped/Italiano.lng", "STR3 = Tre (shipped)\n");
    root.Write("shipped/English.lng", "STR3 = Three (shipped)\n");
    std::filesystem::create_directory(root / "user" / "Italiano.lng");  // a folder is no file

    const ChoiceCase cases[] = {
        {"Deutsch", "Deutsch", "Drei (user)"},
        {"Italiano", "Italiano", "Tre (shipped)"},
        {"Klingon", "English", "Three (shipped)"},
        {"../shipped/Deutsch", "English", "Three (shipped)"},
    };
    for (const auto& c : cases) {
        UiTextTable texts;
        std::string name = c.requested;
        LoadLanguage(texts, dirs, name);
        EXPECT_EQ(name, c.resultingName) << c.requested;
        EXPECT_EQ(texts[3], c.entry3) << c.requested;
    }
    EXPECT_EQ(FindLanguageFile(dirs, "Italiano.lng"), root / "shipped" / "Italiano.lng");
    EXPECT_EQ(FindLanguageFile(dirs, "../user/Deutsch.lng"), std::nullopt);
}

}  // namespace
}  // namespace tessel
