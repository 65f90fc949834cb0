// tessel-cli's help speaks the system it runs on: its ports, its stop keys, its temporary folder.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/tessel-cli/HelpWords.h"
#include "tools/tessel-cli/ReadCommand.h"
#include "tools/tessel-cli/UpdateCommand.h"

namespace tessel::cli {
namespace {

TEST(HelpWords, TheHelpNamesThisSystemsPortsStopsAndTemporaryFolder) {
#ifdef _WIN32
    const std::vector<std::string> said = {"COM7", "\\\\.\\COM7", "Ctrl+C", "%TEMP%"};
    const std::vector<std::string> never = {"/dev/", "ttyUSB0", "SIGINT", "$TMPDIR", "group"};
#else
    const std::vector<std::string> said = {"/dev/ttyUSB0", "ttyUSB0", "SIGINT", "$TMPDIR",
                                           "group to"};
    const std::vector<std::string> never = {"COM7", "Ctrl+C", "%TEMP%"};
#endif
    const std::string help = WithSystemWords(std::string(kUpdateHelp) + kReadHelp);
    EXPECT_EQ(help.find('{'), std::string::npos) << "a mark left:\n" << help;
    for (const std::string& words : said) EXPECT_NE(help.find(words), std::string::npos) << words;
    for (const std::string& words : never) EXPECT_EQ(help.find(words), std::string::npos) << words;
    // Each mark as often as it stands, and text without marks as it is.
    EXPECT_EQ(WithSystemWords("{temp} and {temp}"),
              WithSystemWords("{temp}") + " and " + WithSystemWords("{temp}"));
    EXPECT_EQ(WithSystemWords("plain {text}"), "plain {text}");
}

}  // namespace
}  // namespace tessel::cli
