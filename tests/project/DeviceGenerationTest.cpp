// The one rule by which every part of the program knows a configuration's device generation.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/Paths.h"
#include "project/DeviceGeneration.h"
#include "support/TempDir.h"

namespace tessel::project {
namespace {

using tessel::testing::TempDir;

// Device_Type is matched as text, not converted first: "01" is 1 as a number, yet it names no
// generation. An absent file and an absent element both mean generation 0, while an element that
// is there but empty is refused.
TEST(DeviceGeneration, OnlyTheTextsZeroAndOneNameAGeneration) {
    const struct {
        const char* parGen;  // nullptr: no ParGen.xml
        std::optional<int> generation;
    } cases[] = {
        {"<G><Device_Type>0</Device_Type></G>", 0},
        {"<G><Device_Type>1</Device_Type></G>", 1},
        {"<G></G>", 0},  // no Device_Type: the generation-0 defaults
        {nullptr, 0},
        {"<G><Device_Type>01</Device_Type></G>", std::nullopt},
        {"<G><Device_Type> 1</Device_Type></G>", std::nullopt},
        {"<G><Device_Type>+1</Device_Type></G>", std::nullopt},
        {"<G><Device_Type>2</Device_Type></G>", std::nullopt},
        {"<G><Device_Type>x</Device_Type></G>", std::nullopt},
        {"<G><Device_Type></Device_Type></G>", std::nullopt},
        {"<G><Device_Type>1</Device_Type>", std::nullopt},  // not well-formed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parGen ? c.parGen : "(no file)");
        // A fresh folder per case keeps an earlier case's ParGen.xml from standing in for the one
        // that must have no file.
        TempDir dir;
        if (c.parGen) dir.Write("ParGen.xml", c.parGen);
        const Configuration config = ReadConfiguration(dir.path());
        EXPECT_EQ(DeviceGeneration(config), c.generation);
        // The two functions must agree: a problem text is there exactly when no generation is.
        EXPECT_EQ(DeviceGenerationProblem(config).empty(), c.generation.has_value());
    }
}

TEST(DeviceGeneration, ProblemNamesTheFileAndTheText) {
    TempDir dir;
    dir.Write("ParGen.xml", "<G><Device_Type>01</Device_Type></G>");
    const std::string problem = DeviceGenerationProblem(ReadConfiguration(dir.path()));
    EXPECT_NE(problem.find("Device_Type \"01\" in " + platform::PathToUtf8(dir / "ParGen.xml")),
              std::string::npos)
        << problem;
    // This time the file itself cannot be read, so the problem must be the reader's own message,
    // unchanged.
    dir.Write("ParGen.xml", "<G>");
    const Configuration refused = ReadConfiguration(dir.path());
    EXPECT_EQ(DeviceGenerationProblem(refused), refused.parGenFile.message);
}

TEST(DeviceGeneration, TextOfAGenerationReadsBackAsIt) {
    // The parameters are built in memory, which ties DeviceTypeText to the overload that takes
    // them, without a file between.
    for (const int generation : {0, 1}) {
        CommunicationParameters parGen;
        parGen.Set("Device_Type", DeviceTypeText(generation));
        EXPECT_EQ(DeviceGeneration(parGen), generation);
    }
}

}  // namespace
}  // namespace tessel::project
