#include <gtest/gtest.h>

#include "app/AppState.h"
#include "platform/ActionGuard.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"
#include "shell/ReportExport.h"
#include "support/TempDir.h"

namespace tessel::outputs {
namespace {

using platform::Q;
using tessel::testing::ReadFile;

// An open configuration "Line 2" in a temporary folder, with the built-in texts.
struct ReportFixture : ::testing::Test {
    tessel::testing::TempDir dir;
    AppState state;
    platform::FakePrompts prompts;

    ReportFixture() {
        FillDefaultTexts(state.UiTexts);
        state.ActiveConfName = "Line 2";
        state.ActiveConfDir = dir.path();
        state.Set_Files();
        dir.Write("ParGen.xml", "<GeneralParameter><TCP_IP_1>172</TCP_IP_1></GeneralParameter>");
    }
    // Answers the file dialog with `name` in the configuration folder and runs the step as the
    // window does.
    void Save(const std::string& name) {
        prompts.saveAnswers.push_back(Q(platform::PathToUtf8(dir / name)));
        platform::RunGuarded(prompts, nullptr, [this] { SaveReport(state, prompts, nullptr); });
    }
};

TEST_F(ReportFixture, TheNameChoosesTheFormAndAPlainNameGetsPdf) {
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"handover", "handover.pdf", "%PDF-"},
        {"handover.html", "handover.html", "<!DOCTYPE html>"},
        {"HANDOVER.PDF", "HANDOVER.PDF", "%PDF-"},
    };
    for (const auto& [chosen, written, start] : cases) {
        Save(chosen);
        EXPECT_TRUE(ReadFile(dir / written).starts_with(start)) << chosen;
    }
    EXPECT_EQ(prompts.lastSaveFolder, Q(platform::PathToUtf8(dir.path())));
    EXPECT_EQ(prompts.lastSaveFilter, "PDF (*.pdf);;HTML (*.html *.htm)");
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_NE(ReadFile(dir / "handover.html").find("Line 2"), std::string::npos);
    EXPECT_NE(ReadFile(dir / "handover.html").find("172.168.0.5"), std::string::npos);
}

TEST_F(ReportFixture, AnExistingFileIsReplacedOnlyAfterYes) {
    dir.Write("old.html", "kept");
    Save("old.html");  // no answer queued: No
    EXPECT_EQ(ReadFile(dir / "old.html"), "kept");
    prompts.confirmAnswers.push_back(true);
    Save("old.html");
    EXPECT_TRUE(ReadFile(dir / "old.html").starts_with("<!DOCTYPE html>"));
    EXPECT_EQ(prompts.questions, std::vector<QString>(2, Q(state.T(Text::OverwriteFileQuestion))));
}

TEST_F(ReportFixture, CancelOrAnUnreadableConfigurationWritesNothing) {
    platform::RunGuarded(prompts, nullptr, [this] { SaveReport(state, prompts, nullptr); });
    EXPECT_TRUE(prompts.errors.empty());

    dir.Write("ParGen.xml", "<GeneralParameter><TCP_IP_1>");
    Save("broken.pdf");
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_TRUE(prompts.errors[0].contains("ParGen.xml")) << prompts.errors[0].toStdString();
    EXPECT_FALSE(std::filesystem::exists(dir / "broken.pdf"));
}

}  // namespace
}  // namespace tessel::outputs
