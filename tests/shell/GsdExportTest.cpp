#include <gtest/gtest.h>

#include "app/AppState.h"
#include "outputs/GsdText.h"
#include "platform/ActionGuard.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"
#include "shell/GsdExport.h"
#include "shell/ReportExport.h"
#include "support/FakePrompts.h"
#include "support/TempDir.h"

namespace tessel::outputs {
namespace {

using platform::Q;
using tessel::testing::ReadFile;

// An open configuration in a temporary folder, with the built-in texts.
struct GsdFixture : ::testing::Test {
    tessel::testing::TempDir dir;
    AppState state;
    platform::FakePrompts prompts;

    // Built from dir, so it must be declared after it. Only the path is made, not the folder:
    // CancelWritesNothing counts the entries of dir and expects one.
    std::filesystem::path documents = dir / "Documents";

    GsdFixture() {
        FillDefaultTexts(state.UiTexts);
        state.SaveTo = SaveFolders(documents);
        // Open takes the parent folder and the name separately, so the path is split: the
        // temporary folder itself becomes the configuration, and a ParGen.xml written into dir is
        // the one that is read.
        state.Active.Open(dir.path().parent_path(), platform::PathToUtf8(dir.path().filename()));
        state.Maker.gsdCompany = "Fixture Company";
    }
    // The texts go into the XML unchecked, so that a test can also store counts such as "abc" or
    // an empty one.
    void WriteCounts(const std::string& nbIn, const std::string& nbOut) {
        dir.Write("ParGen.xml", "<GeneralParameter><Profi_NB_IN>" + nbIn +
                                    "</Profi_NB_IN><Profi_NB_OUT>" + nbOut +
                                    "</Profi_NB_OUT></GeneralParameter>");
    }
    // Output comes first here but second in WriteCounts: WriteCounts("100", "244") goes with
    // Expected(244, 100). The text is made by GsdText itself, so a comparison checks the counts
    // and the company passed to it, not its wording.
    std::string Expected(std::int32_t nbOut, std::int32_t nbIn) const {
        return GsdText({nbOut, nbIn}, state.Maker);
    }
};

TEST_F(GsdFixture, WithoutParGenShowsTheMessageAndAsksNothing) {
    // An answer is queued although no dialog should open; if one did, out.gsd would appear and the
    // filter would be recorded.
    prompts.saveAnswers.push_back(Q(platform::PathToUtf8(dir / "out")));
    SaveGsdFile(state, prompts, nullptr);
    EXPECT_EQ(prompts.errors, std::vector<QString>{Q(state.T(Text::SetCommunicationBeforeGsd))});
    EXPECT_TRUE(prompts.lastSaveFilter.isEmpty());
    EXPECT_FALSE(std::filesystem::exists(dir / "out.gsd"));
}

TEST_F(GsdFixture, WritesTheChosenFileWithTheExtensionRule) {
    WriteCounts("100", "244");
    // A name without the ending gets ".gsd", an ending in capitals is kept, and only the last
    // ending counts, so "gateway.gsd.bak" still gets one.
    const std::pair<std::string, std::string> cases[] = {
        {"gateway", "gateway.gsd"},
        {"PLANT.GSD", "PLANT.GSD"},  // another name: Windows takes GATEWAY.GSD for gateway.gsd
        {"gateway.gsd.bak", "gateway.gsd.bak.gsd"},
    };
    for (const auto& [chosen, written] : cases) {
        prompts.saveAnswers.push_back(Q(platform::PathToUtf8(dir / chosen)));
        SaveGsdFile(state, prompts, nullptr);
        EXPECT_EQ(ReadFile(dir / written), Expected(244, 100)) << chosen;
    }
    // The third dialog opened where the second file was saved, which is dir and no longer the
    // documents folder.
    EXPECT_EQ(prompts.lastSaveFolder, Q(platform::PathToUtf8(dir.path())));
    EXPECT_EQ(prompts.lastSaveFilter, "Generic Station Description (*.gsd)");
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_TRUE(prompts.questions.empty());
}

TEST_F(GsdFixture, CountsSetCommunicationRefusesGiveItsMessageAndNoFile) {
    // Each row has one bad count. The 10000 digits fit no integer type and must still come back
    // whole in the message; an empty count is refused, not taken as 0.
    const struct {
        std::string nbIn, nbOut;
        std::string message;
    } cases[] = {
        {"abc", "8",
         "Error PROFIBUS Slave!! Number Byte IN must be between 0 and 244 (value \"abc\")"},
        {std::string(10000, '9'), "8",
         "Error PROFIBUS Slave!! Number Byte IN must be between 0 and 244 (value \"" +
             std::string(10000, '9') + "\")"},
        {"8", "245",
         "Error PROFIBUS Slave!! Number Byte OUT must be between 0 and 244 (value \"245\")"},
        {"8", "", "Error PROFIBUS Slave!! Number Byte OUT must be between 0 and 244 (value \"\")"},
    };
    for (const auto& c : cases) {
        WriteCounts(c.nbIn, c.nbOut);
        prompts.errors.clear();
        // Assigned, not appended: a refused count leaves the answer in the queue, and a second one
        // would break the size check below.
        prompts.saveAnswers = {Q(platform::PathToUtf8(dir / "refused.gsd"))};
        SaveGsdFile(state, prompts, nullptr);
        EXPECT_EQ(prompts.errors, std::vector<QString>{Q(c.message)}) << c.nbIn << " " << c.nbOut;
        EXPECT_EQ(prompts.saveAnswers.size(), 1u) << "no file dialog";
        EXPECT_FALSE(std::filesystem::exists(dir / "refused.gsd"));
    }
}

TEST_F(GsdFixture, CancelWritesNothing) {
    WriteCounts("8", "8");
    SaveGsdFile(state, prompts, nullptr);  // no answer queued: the dialog is cancelled
    EXPECT_EQ(prompts.lastSaveFolder, Q(platform::PathToUtf8(documents)));
    EXPECT_FALSE(std::filesystem::exists(dir / ".gsd"));
    // The one entry is ParGen.xml, so nothing was written under some other name either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(GsdFixture, ExistingFileIsReplacedOnlyAfterYes) {
    WriteCounts("10", "20");
    const auto file = dir.Write("old.GSD", "old");
    // The first round answers no and must leave "old" in place, which also gives the second round
    // an existing file to ask about.
    for (const bool answer : {false, true}) {
        prompts.saveAnswers.push_back(Q(platform::PathToUtf8(file)));
        prompts.confirmAnswers.push_back(answer);
        SaveGsdFile(state, prompts, nullptr);
        EXPECT_EQ(ReadFile(file), answer ? Expected(20, 10) : "old");
    }
    EXPECT_EQ(prompts.questions, (std::vector<QString>{Q(state.T(Text::OverwriteFileQuestion)),
                                                       Q(state.T(Text::OverwriteFileQuestion))}));
}

TEST_F(GsdFixture, WriteFailureReachesTheErrorReport) {
    WriteCounts("10", "20");
    dir.Write("plain", "x");
    const auto target = dir / "plain" / "gateway.gsd";  // its folder is a regular file
    prompts.saveAnswers.push_back(Q(platform::PathToUtf8(target)));
    // The failed write leaves SaveGsdFile as an exception; the guard turns it into one error box
    // and returns false.
    EXPECT_FALSE(
        platform::RunGuarded(prompts, nullptr, [&] { SaveGsdFile(state, prompts, nullptr); }));
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_TRUE(prompts.errors[0].contains(Q(platform::PathToUtf8(target))))
        << prompts.errors[0].toStdString();
}

// The first dialog of each kind opens in the user's Documents folder, not in the hidden folder of
// the configuration; later ones where that kind of file was last saved.
TEST_F(GsdFixture, SaveDialogsOpenWhereTheirKindWasLastSaved) {
    WriteCounts("8", "8");
    // Two different folders, so that a last folder shared by both kinds of file would be noticed.
    const auto gsdFolder = dir / "for the master", reportFolder = dir / "handover";
    std::filesystem::create_directories(gsdFolder);
    std::filesystem::create_directories(reportFolder);

    prompts.saveAnswers.push_back(Q(platform::PathToUtf8(gsdFolder / "line1")));
    SaveGsdFile(state, prompts, nullptr);
    EXPECT_EQ(prompts.lastSaveFolder, Q(platform::PathToUtf8(documents)));
    prompts.saveAnswers.push_back(Q(platform::PathToUtf8(reportFolder / "line1.html")));
    SaveReport(state, prompts, nullptr);
    EXPECT_EQ(prompts.lastSaveFolder, Q(platform::PathToUtf8(documents)));
    ASSERT_TRUE(std::filesystem::exists(reportFolder / "line1.html"));

    // A cancelled dialog still records the folder it opened in. The report was saved last, yet
    // this one must open in the GSD folder.
    SaveGsdFile(state, prompts, nullptr);  // cancelled
    EXPECT_EQ(prompts.lastSaveFolder, Q(platform::PathToUtf8(gsdFolder)));
    SaveReport(state, prompts, nullptr);  // cancelled
    EXPECT_EQ(prompts.lastSaveFolder, Q(platform::PathToUtf8(reportFolder)));
}

}  // namespace
}  // namespace tessel::outputs
