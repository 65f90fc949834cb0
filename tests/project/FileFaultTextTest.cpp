// Why a project file could not be used, as the window says it in each shipped language.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "localisation/UiTexts.h"
#include "platform/InputFile.h"
#include "platform/Paths.h"
#include "project/Configuration.h"
#include "project/FileFaultText.h"
#include "support/TempDir.h"

namespace tessel::project {
namespace {

namespace fs = std::filesystem;
using tessel::testing::TempDir;

UiTextTable Shipped(const char* language) {
    UiTextTable texts;
    std::string name = language;
    LoadLanguage(texts, fs::path(TESSEL_SOURCE_DIR) / "assets" / "LANGUAGE", name);
    return texts;
}

struct FaultCase {
    const char* name;
    const char* file;     // ParGen.xml or sdo.xml
    std::string content;  // "folder", "loop", "dangling", "huge" or the file's text
    int line;             // named in the message; 0 for none
};

void Make(const TempDir& dir, const FaultCase& c) {
    const fs::path file = dir / c.file;
    if (c.content == "folder") {
        fs::create_directory(file);
    } else if (c.content == "loop") {
        fs::create_symlink(c.file, file);
    } else if (c.content == "dangling") {
        fs::create_symlink("gone.xml", file);
    } else if (c.content == "huge") {
        dir.Write(c.file, "<G/>");
        fs::resize_file(file, platform::kMaxInputFileBytes + 1);
    } else {
        dir.Write(c.file, c.content);
    }
}

// Every fault a reader reports reaches the window in the user's language, with the file and the
// line it names. In English the text is the reader's own message, so tessel-cli and the window
// say the same.
TEST(FileFaultText, EveryFaultInEveryShippedLanguage) {
    std::vector<FaultCase> cases = {
        {"folder", "ParGen.xml", "folder", 0},
        {"too large", "sdo.xml", "huge", 0},
        {"not well-formed", "ParGen.xml", "<G>\n<TCP_PORT>1</TCP_PRT></G>", 2},
        {"second root", "ParGen.xml", "<G/>\n\n<G/>", 3},
        {"key twice", "ParGen.xml", "<G><TCP_PORT>1</TCP_PORT>\n<TCP_PORT>2</TCP_PORT></G>", 2},
        {"attribute twice", "sdo.xml",
         "<C><ProfiBUS_IN>\n<row Address=\"1\" Address=\"2\"/></ProfiBUS_IN><ProfiBUS_OUT/></C>",
         2},
        {"control character", "ParGen.xml", "<G>\n<TCP_PORT>&#27;</TCP_PORT></G>", 2},
        {"control character in an attribute", "sdo.xml",
         "<C><ProfiBUS_IN>\n\n<row Mnemonic=\"&#7;\"/></ProfiBUS_IN><ProfiBUS_OUT/></C>", 3},
        {"section missing", "sdo.xml", "<C><ProfiBUS_IN/></C>", 0},
    };
#if !defined(_WIN32)
    cases.push_back({"link loop", "ParGen.xml", "loop", 0});
    cases.push_back({"link to nothing", "sdo.xml", "dangling", 0});
#endif
    const UiTextTable english = Shipped("English");
    const std::vector<UiTextTable> others = {Shipped("Italiano"), Shipped("Deutsch")};
    for (const FaultCase& c : cases) {
        TempDir dir;
        Make(dir, c);
        const Configuration config = ReadConfiguration(dir.path());
        const ProjectFileStatus& status =
            std::string_view(c.file) == "sdo.xml" ? config.sdoFile : config.parGenFile;
        ASSERT_TRUE(status.Refused()) << c.name;
        EXPECT_EQ(FileFaultText(status, english), status.message) << c.name;
        EXPECT_EQ(FileFaultText(status, BuiltInTexts()), status.message) << c.name;
        for (const UiTextTable& texts : others) {
            const std::string text = FileFaultText(status, texts);
            EXPECT_NE(text, status.message) << texts.language << ", " << c.name;
            EXPECT_NE(text.find("\"" + platform::ShownPath(dir / c.file) + "\""), std::string::npos)
                << text;
            if (c.line > 0) {
                EXPECT_NE(text.find(std::to_string(c.line)), std::string::npos) << text;
            }
        }
    }
}

// A read or missing file has no fault to tell: each consumer says what a missing file means.
TEST(FileFaultText, NothingForAFileReadOrMissing) {
    TempDir dir;
    dir.Write("ParGen.xml", "<G/>");
    const Configuration config = ReadConfiguration(dir.path());
    EXPECT_EQ(FileFaultText(config.parGenFile, BuiltInTexts()), "");
    EXPECT_EQ(FileFaultText(config.sdoFile, BuiltInTexts()), "");
    EXPECT_NO_THROW(ThrowFileFaults(config, BuiltInTexts()));
}

}  // namespace
}  // namespace tessel::project
