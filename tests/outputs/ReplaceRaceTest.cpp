// read --replace while other programs use the folder: a reader of the configuration never finds
// it missing, and a file that another program writes into the folder meanwhile is never lost.
// Before, the folder was renamed aside and the new one renamed into its place (a reader saw "No
// such file" between the two), and the old folder, with whatever had come into it since its other
// files were copied, was then removed whole.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ImageTestSupport.h"
#include "outputs/ConfigImage.h"
#include "outputs/RecoveredConfiguration.h"

namespace tessel::outputs {
namespace {

namespace fs = std::filesystem;
using namespace tessel::outputs::testing;
using tessel::testing::TempDir;

std::vector<std::uint8_t> Region() {
    const Project project(ParGenXml(),
                          SdoXml(Row("Address=\"7\" Add_Profi_Hi=\"3\" Add_Profi_Lo=\"4\""), ""));
    ConfigImage compiler;
    compiler.CompileBankImage(project::ReadConfigurationFiles(project.ParGen(), project.Sdo()));
    std::vector<std::uint8_t> region(compiler.Image().begin(), compiler.Image().end());
    region.resize(256, 0);
    return region;
}

TEST(ReplaceWhileInUse, FolderIsNeverMissingAndNoFileWrittenMeanwhileIsLost) {
    constexpr int kReplacements = 60;
    constexpr int kMostNotes = 120;
    const std::vector<std::uint8_t> region = Region();
    TempDir root;
    const fs::path dir = root / "plant";
    WriteRecoveredConfiguration(region, dir, {});
    std::atomic<bool> done{false};
    std::atomic<int> missing{0};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!done.load()) {
            std::ifstream in(dir / "ParGen.xml", std::ios::binary);
            if (!in) ++missing;
            ++reads;
        }
    });
    std::vector<std::string> notes;  // the files the other program wrote whole
    std::thread writer([&] {
        for (int i = 0; i < kMostNotes && !done.load(); ++i) {
            const std::string name = "note-" + std::to_string(i) + ".txt";
            std::ofstream out(dir / name, std::ios::binary);
            if (out << name && out.flush()) notes.push_back(name);
        }
    });
    std::set<fs::path> leftOver;
    for (int i = 0; i < kReplacements; ++i) {
        const RecoveredConfiguration r = WriteRecoveredConfiguration(region, dir, {true, false});
        if (r.leftOver) leftOver.insert(*r.leftOver);
    }
    done = true;
    reader.join();
    writer.join();
    EXPECT_EQ(missing.load(), 0) << "of " << reads.load() << " reads";
    ASSERT_FALSE(notes.empty());
    for (const std::string& note : notes) {
        bool found = fs::exists(dir / note);
        for (const fs::path& folder : leftOver) found = found || fs::exists(folder / note);
        EXPECT_TRUE(found) << note << " was lost";
    }
    for (const auto& entry : fs::directory_iterator(root.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "plant" || leftOver.count(entry.path()) == 1) << name;
    }
}

}  // namespace
}  // namespace tessel::outputs
