/*
 * Runs the report export against a real temporary configuration folder, with scripted prompts in
 * place of dialogs. Each test queues the answers it needs, runs SaveReport inside RunGuarded, then
 * checks the files on disk and what FakePrompts recorded. An answer must be queued before the step
 * runs, because an empty queue means cancel for the file dialog and No for a question.
 */
#include <gtest/gtest.h>

#include "app/AppState.h"
#include "platform/ActionGuard.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"
#include "shell/ReportExport.h"
#include "support/FakePrompts.h"
#include "support/TempDir.h"

namespace tessel::outputs {
namespace {

using platform::Q;
using tessel::testing::ReadFile;

// An open configuration "Line 2" in a temporary projects folder, with the built-in texts.
struct ReportFixture : ::testing::Test {
    tessel::testing::TempDir dir;
    AppState state;
    platform::FakePrompts prompts;

    ReportFixture() {
        FillDefaultTexts(state.UiTexts);
        state.Active.Open(dir.path(), "Line 2");
        state.SaveTo = SaveFolders(dir / "Documents");
        Write("ParGen.xml", "<GeneralParameter><TCP_IP_1>172</TCP_IP_1></GeneralParameter>");
    }
    std::filesystem::path Folder() const { return dir / "Line 2"; }
    void Write(const std::string& name, const std::string& content) {
        dir.Write("Line 2/" + name, content);
    }
    // Answers the file dialog with `name` in the configuration folder and runs the step as the
    // window does.
    void Save(const std::string& name) {
        prompts.saveAnswers.push_back(Q(platform::PathToUtf8(Folder() / name)));
        platform::RunGuarded(prompts, nullptr, [this] { SaveReport(state, prompts, nullptr); });
    }
};

TEST_F(ReportFixture, TheNameChoosesTheFormAndAPlainNameGetsPdf) {
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"handover", "handover.pdf", "%PDF-"},
        {"handover.html", "handover.html", "<!DOCTYPE html>"},
        {"SITE.PDF", "SITE.PDF",
         "%PDF-"},  // another name: Windows takes HANDOVER.PDF for handover.pdf
    };
    for (const auto& [chosen, written, start] : cases) {
        Save(chosen);
        EXPECT_TRUE(ReadFile(Folder() / written).starts_with(start)) << chosen;
    }
    // The dialog starts in the configuration folder, not in the Documents folder handed to SaveTo.
    EXPECT_EQ(prompts.lastSaveFolder, Q(platform::PathToUtf8(Folder())));
    EXPECT_EQ(prompts.lastSaveFilter, "PDF (*.pdf);;HTML (*.html *.htm)");
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_NE(ReadFile(Folder() / "handover.html").find("Line 2"), std::string::npos);
    EXPECT_NE(ReadFile(Folder() / "handover.html").find("172.168.0.5"), std::string::npos);
}

TEST_F(ReportFixture, AnExistingFileIsReplacedOnlyAfterYes) {
    Write("old.html", "kept");
    Save("old.html");  // no answer queued: No
    EXPECT_EQ(ReadFile(Folder() / "old.html"), "kept");
    prompts.confirmAnswers.push_back(true);
    Save("old.html");
    EXPECT_TRUE(ReadFile(Folder() / "old.html").starts_with("<!DOCTYPE html>"));
    // Both runs asked, the refused one and the confirmed one, hence two equal entries.
    EXPECT_EQ(prompts.questions, std::vector<QString>(2, Q(state.T(Text::OverwriteFileQuestion))));
}

TEST_F(ReportFixture, CancelOrAnUnreadableConfigurationWritesNothing) {
    // With no file name queued the dialog returns an empty name, which counts as a cancel and not
    // as an error.
    platform::RunGuarded(prompts, nullptr, [this] { SaveReport(state, prompts, nullptr); });
    EXPECT_TRUE(prompts.errors.empty());

    // The configuration is read before the file name is asked: no file dialog for it.
    Write("ParGen.xml", "<GeneralParameter><TCP_IP_1>");
    Save("broken.pdf");
    // Stops the test here if nothing was reported, since the next line reads errors[0].
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_TRUE(prompts.errors[0].contains("ParGen.xml")) << prompts.errors[0].toStdString();
    // Save queued one name and a shown dialog would have taken it, so a queue still holding one
    // proves that none was shown.
    EXPECT_EQ(prompts.saveAnswers.size(), 1u) << "the file dialog was shown";
    EXPECT_FALSE(std::filesystem::exists(Folder() / "broken.pdf"));
}

}  // namespace
}  // namespace tessel::outputs
