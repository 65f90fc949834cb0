#include "platform/CommandLine.h"

#include <gtest/gtest.h>

namespace tessel::platform {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, SplitsLikeTheUpdaterReadsIt) {
    const struct {
        const char* line;
        Args args;
    } cases[] = {
        {"/dev/ttyUSB0 FW NO PW PR \"/opt/my app/MASTER/sim4810.sim\" \"/p/Plant A/bin/\"",
         {"/dev/ttyUSB0", "FW", "NO", "PW", "PR", "/opt/my app/MASTER/sim4810.sim",
          "/p/Plant A/bin/"}},
        {"  a\t\tb\r\nc  ", {"a", "b", "c"}},
        {"\"C:\\x y\\bin\\\"", {"C:\\x y\\bin\\"}},  // a backslash before a quote stays
        {"a\"b c\"d", {"ab cd"}},
        {R"(\\.\COM3 FW FR PW PR "C:\Program Files\T\MASTER\sim4810.sim" "C:\P\My Conf\bin\")",
         {R"(\\.\COM3)", "FW", "FR", "PW", "PR", R"(C:\Program Files\T\MASTER\sim4810.sim)",
          R"(C:\P\My Conf\bin\)"}},
        {"\"\"\"\"x y", {"x", "y"}},   // empty pairs at an argument's start
        {"\"\"x \"\" y", {"x", "y"}},  // an empty pair alone is no argument
        {"", {}},
        {"\"unterminated arg", {"unterminated arg"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

// Windows hands a program its whole command line, its own name first.
TEST(CommandLine, ProgramNameIsLeftOutByWindowsRule) {
    const std::pair<const char*, const char*> cases[] = {
        {R"("C:\Program Files\T\Ser_4810_Update.exe" COM7 FW)", "COM7 FW"},
        {"Ser_4810_Update.exe \t \"C:\\a b\\\"", "\"C:\\a b\\\""},
        {R"("C:\a b\u.exe"COM7)", "COM7"},
        {"u.exe", ""},
        {"\"unterminated name", ""},
        {"", ""},
    };
    for (const auto& [line, rest] : cases) EXPECT_EQ(AfterProgramName(line), rest) << line;
}

}  // namespace
}  // namespace tessel::platform
