#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "localisation/UiTexts.h"
#include "shell/VersionCheck.h"

namespace tessel {
namespace {

// Each server answer: the version number read from it, and whether it counts as newer than this
// build (2.005).
TEST(VersionCheck, ServerAnswersAgainstOwnVersion) {
    struct Case {
        const char* answer;
        int number;
        bool newer;
    } cases[] = {
        {"VER. 2.006", 2006, true},
        {"VER. 2.005", 2005, false},
        {"VER. 2.004", 2004, false},
        {"ver. 0.000 ", 0, false},  // the "no version" answer, any case, blanks around
        {"VER. 0.000", 0, false},
        {"2.010", 2010, true},       // no word before the version
        {"VER. 3", -1, false},       // too short
        {"VER. 10.000", -1, false},  // "1.00" is no integer
        {"", -1, false},
        // VersionNumber alone cuts at the leading blank and fails; the check trims the answer
        // first.
        {"  VER. 2.006\r\n", -1, true},
        {"VER.  2.006", 2006, true},  // the part after the first blank is trimmed
        {"VER. 2x007", 2007, true},   // the second character is skipped, whatever it is
        {"VER. 2.0a6", -1, false},
        {"<html><body>Not here</body></html>", -1, false},
    };
    EXPECT_EQ(VersionNumber(ProgramVersion), 2005);
    for (const Case& c : cases) {
        EXPECT_EQ(VersionNumber(c.answer), c.number) << '"' << c.answer << '"';
        EXPECT_EQ(AnswerHasNewerVersion(c.answer, ProgramVersion), c.newer)
            << '"' << c.answer << '"';
    }
}

TEST(VersionCheck, AsksTheMakersHostAndTreatsNoAnswerAsNotNewer) {
    AppState state;
    state.Maker.webHost = "www.norvane.example";
    std::vector<std::string> asked;
    std::optional<std::string> answer = "VER. 2.006";
    const HttpGetFn get = [&](const std::string& url) {
        asked.push_back(url);
        return answer;
    };

    EXPECT_TRUE(CheckForNewerVersion(state, get));
    answer.reset();
    EXPECT_FALSE(CheckForNewerVersion(state, get));
    EXPECT_EQ(asked,
              std::vector<std::string>(
                  2, "http://www.norvane.example/home/download/GetversionSW.asp?nomesw=CX4810"));
}

TEST(VersionCheck, AnchorEscapesTextAndOnlyItsTargetOpens) {
    AppState state;
    FillDefaultTexts(state.UiTexts);
    state.UiTexts.items[52] = "New <b>version</b> & more";
    state.Maker.webHost = "www.norvane.example";
    const QString target = "http://www.norvane.example/Home/download/download.asp#GX4810M";

    EXPECT_EQ(NewVersionAnchor(state, Text::OptionsNewVersionLink),
              "<a href=\"" + target + "\">New &lt;b&gt;version&lt;/b&gt; &amp; more</a>");

    std::vector<QString> opened;
    const UrlOpenerFn open = [&](const QString& url) {
        opened.push_back(url);
        return true;
    };
    EXPECT_TRUE(OpenNewVersionLink(state, target, open));
    EXPECT_FALSE(OpenNewVersionLink(state, "http://elsewhere.example/", open));
    EXPECT_FALSE(OpenNewVersionLink(state, "file:///etc/hostname", open));
    EXPECT_EQ(opened, std::vector<QString>{target});
}

}  // namespace
}  // namespace tessel
