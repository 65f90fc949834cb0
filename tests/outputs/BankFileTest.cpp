/*
 * Compiles configuration files into an image, saves it as bin/bank.bin and compares the file byte
 * for byte, then makes saves fail and checks that the folder is as it was. A ConfigImage is
 * compiled first and saved afterwards; SaveBankFile takes the project folder and expects bin to be
 * there already. One ConfigImage is compiled several times within a test, so remains of an earlier
 * image would show in the file. Failures come from targets of the wrong shape and from a POSIX
 * limit on file size.
 */
#include <sys/resource.h>

#include <csignal>
#include <functional>

#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "outputs/ConfigImage.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace tessel::outputs {
namespace {

using namespace tessel::outputs::testing;
using tessel::testing::ReadFile;

// Built with an explicit length, since an image contains zero bytes that would end a C string.
std::string Bytes(std::span<const std::uint8_t> image) {
    return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

// Counts direct entries, not those in subfolders. A left-over temporary file beside bank.bin makes
// the count too high.
std::size_t FilesIn(const std::filesystem::path& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

// bank.bin holds exactly the image length, whatever the store holds past it.
TEST(BankFile, HoldsExactlyTheCurrentImage) {
    std::string rows;
    // A large image comes first, so that the same ConfigImage has held far more than the two
    // images saved after it.
    for (int i = 0; i < 3000; ++i)
        rows += Row("Address=\"9\" Add_Profi_Hi=\"9\" Add_Profi_Lo=\"9\"");
    const Project big(ParGenXml(), SdoXml(rows, rows));
    const Project gen1(ParGenXml({{"Device_Type", "1"}}), std::nullopt);
    const Project empty(std::nullopt, std::nullopt);
    std::filesystem::create_directory(empty.dir / "bin");
    const auto bank = empty.dir / "bin" / "bank.bin";

    ConfigImage compiler;
    compiler.CompileBankImage(project::ReadConfigurationFiles(big.ParGen(), big.Sdo()));
    compiler.CompileBankImage(project::ReadConfigurationFiles(gen1.ParGen(), gen1.Sdo()));
    compiler.SaveBankFile(empty.dir.path());
    EXPECT_EQ(ReadFile(bank).size(), kGeneration1ImageSize);
    EXPECT_EQ(ReadFile(bank), Bytes(compiler.Image()));

    compiler.CompileBankImage(project::ReadConfigurationFiles(empty.ParGen(), empty.Sdo()));
    // Saved over the longer generation-1 file: bank.bin must shrink to these 8 bytes and keep no
    // tail of the old one.
    compiler.SaveBankFile(empty.dir.path());
    EXPECT_EQ(ReadFile(bank), Bytes(Hex("08 00 00 00 08 00 00 00")));
    EXPECT_EQ(FilesIn(empty.dir / "bin"), 1u);
}

// A save that cannot complete raises an error naming the path and leaves what was there whole.
// Tests run as root, so the targets are made unwritable by their shape, not by permissions.
TEST(BankFile, FailedSaveRaisesAndChangesNothing) {
    const Project project(ParGenXml(), std::nullopt);
    ConfigImage compiler;
    compiler.CompileBankImage(project::ReadConfigurationFiles(project.ParGen(), project.Sdo()));

    struct Case {
        const char* name;
        // Shapes a fresh folder before the save; the error must name bin/bank.bin in each of these
        // shapes.
        std::function<void(const std::filesystem::path&)> prepare;
    } cases[] = {
        {"no bin folder", [](const auto&) {}},
        {"bin is a file", [](const auto& dir) { std::ofstream(dir / "bin") << "keep"; }},
        {"bank.bin is a folder",
         [](const auto& dir) {
             std::filesystem::create_directories(dir / "bin" / "bank.bin");
             // The content shows that the folder was not emptied or replaced to make room for the
             // file.
             std::ofstream(dir / "bin" / "bank.bin" / "inside") << "keep";
         }},
    };
    for (const auto& c : cases) {
        tessel::testing::TempDir dir;
        c.prepare(dir.path());
        const auto before = FilesIn(dir.path());
        try {
            compiler.SaveBankFile(dir.path());
            ADD_FAILURE() << "no error: " << c.name;
        } catch (const platform::FileError& e) {
            EXPECT_NE(std::string(e.what()).find(platform::PathToUtf8(dir / "bin" / "bank.bin")),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(FilesIn(dir.path()), before) << c.name;
        // True just for the third case; in the first two nothing can exist at this path.
        if (std::filesystem::is_directory(dir / "bin" / "bank.bin")) {
            EXPECT_EQ(ReadFile(dir / "bin" / "bank.bin" / "inside"), "keep");
        }
    }
}

// Lowers the largest file this process may write, so that a write fails half-way even for root.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, the write
        // fails with an error instead, which the save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit lowered = saved_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without special rights.
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

  private:
    rlimit saved_{};
};

TEST(BankFile, WriteFailingHalfWayLeavesTheOldFileWhole) {
    const Project gen0(ParGenXml(), std::nullopt);
    const Project gen1(ParGenXml({{"Device_Type", "1"}}), std::nullopt);
    std::filesystem::create_directory(gen0.dir / "bin");
    ConfigImage compiler;
    compiler.CompileBankImage(project::ReadConfigurationFiles(gen0.ParGen(), gen0.Sdo()));
    compiler.SaveBankFile(gen0.dir.path());
    const std::string old = ReadFile(gen0.dir / "bin" / "bank.bin");
    // The old image has to fit under the limit of 1000 bytes and the new one must not, or the save
    // below would not break off part-way.
    ASSERT_EQ(old.size(), 28u);

    // The generation-1 image is saved into the generation-0 project, so the old and the new image
    // compete for one bank.bin.
    compiler.CompileBankImage(project::ReadConfigurationFiles(gen1.ParGen(), gen1.Sdo()));
    {
        // The block confines the limit to the save, so that later writes of the test process are
        // not cut off.
        const FileSizeLimit limit(1000);
        EXPECT_THROW(compiler.SaveBankFile(gen0.dir.path()), platform::FileError);
    }
    EXPECT_EQ(ReadFile(gen0.dir / "bin" / "bank.bin"), old);
    EXPECT_EQ(FilesIn(gen0.dir / "bin"), 1u);  // no temporary file left behind
}

}  // namespace
}  // namespace tessel::outputs
