/*
 * Runs the built tessel-cli as a child process and judges it from outside: by exit code, by what
 * it prints on stdout and stderr, and by the files it leaves. Most tests build a throwaway project
 * folder with ParGen.xml, sdo.xml or neither, call the program through one small helper, then read
 * the folder back. Throughout, 2 means a wrong command line, 1 a command that was understood but
 * failed, and 0 success. Several tests also read a target before and after a refused command,
 * because a refusal must leave the old content in place. Messages are often compared word for
 * word, so a changed wording in the program needs the same change here.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <span>
#include <sstream>

#include "ImageTestSupport.h"
#include "app/Folders.h"
#include "outputs/GsdText.h"
#include "outputs/ImageDecoder.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "project/SdoFile.h"
#include "support/RunProgram.h"
#include "support/ScopedEnvironment.h"

namespace tessel::outputs {
namespace {

using namespace tessel::outputs::testing;
using tessel::testing::ReadFile;
using tessel::testing::ScopedEnvironment;
using tessel::testing::TempDir;

// The build passes the folder in as a macro. Tests that need settings beside the program copy this
// file into a temporary folder and run the copy, so nothing is put into the build folder.
const std::filesystem::path kCli = std::filesystem::path(TESSEL_BIN_DIR) / "tessel-cli";

using Result = tessel::testing::ProgramResult;
using tessel::testing::RunProgram;

// Runs the program from the build folder with RunProgram's own time limit. Tests that run a copy,
// or that need a stated limit, call RunProgram directly.
Result Cli(const std::vector<std::string>& args) {
    return RunProgram(kCli, args);
}

// A wrong command line is told apart from a failed command by its exit code, 2 against 1, so a
// script can tell them apart without reading the text.
TEST(TesselCli, UsageErrorsExitWith2) {
    // The first entry is a call with no arguments at all. The others have an unknown command, too
    // few or too many arguments, or --help in front of a command, which is refused although "bank
    // --help" is accepted. "report.txt" counts as a usage error because the ending chooses the
    // report's form and only pdf and html are known.
    const std::vector<std::string> cases[] = {
        {},
        {"frobnicate"},
        {"bank"},
        {"gsd", "dir"},
        {"bank", "a", "b"},
        {"gsd", "a", "b", "c"},
        {"--help", "bank"},
        {"report", "dir"},
        {"report", "dir", "report.txt"},
    };
    for (const auto& args : cases) {
        const Result r = Cli(args);
        EXPECT_EQ(r.exitCode, 2) << ::testing::PrintToString(args);
        EXPECT_NE(r.err.find("usage: tessel-cli"), std::string::npos) << r.err;
        // On an error the usage text belongs on stderr, so output piped from stdout stays empty.
        // When --help asks for it, the same kind of text comes on stdout with exit code 0.
        EXPECT_TRUE(r.out.empty());
    }
    const Result help = Cli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("tessel-cli bank DIR"), std::string::npos);
    EXPECT_NE(help.out.find("tessel-cli gsd DIR FILE"), std::string::npos);
    EXPECT_NE(help.out.find("tessel-cli report DIR FILE.pdf|FILE.html"), std::string::npos);
}

// --help after a command, wherever it stands, shows that command's help and does nothing else.
TEST(TesselCli, HelpAfterACommandShowsItsHelp) {
    // The arguments besides --help name folders, files and a port that need not exist, which shows
    // that help is answered before any of them is used. Both map export and map import lead to one
    // shared help text that begins with the export line.
    const struct {
        std::vector<std::string> args;
        const char* starts;
    } cases[] = {
        {{"bank", "--help"}, "  tessel-cli bank DIR [--no-check]\n"},
        {{"gsd", "dir", "-h"}, "  tessel-cli gsd DIR FILE\n"},
        {{"map", "--help"}, "  tessel-cli map export DIR"},
        {{"map", "import", "dir", "file.csv", "--help"}, "  tessel-cli map export DIR"},
        {{"check", "--help"}, "  tessel-cli check DIR [--json]\n"},
        {{"report", "--help"}, "  tessel-cli report DIR"},
        {{"update", "--help"}, "  tessel-cli update PORT DIR"},
        {{"update", "/dev/ttyUSB0", "dir", "--quiet", "--help"}, "  tessel-cli update PORT DIR"},
    };
    for (const auto& c : cases) {
        const Result r = Cli(c.args);
        EXPECT_EQ(r.exitCode, 0) << ::testing::PrintToString(c.args) << r.err;
        // The text must begin with the command's own line. A plain search would also pass if the
        // whole usage were printed, since that contains these lines too; the next check rules out
        // the headline of the general help.
        EXPECT_TRUE(r.out.starts_with(c.starts)) << r.out;
        EXPECT_EQ(r.out.find("tessel-cli: the configurator"), std::string::npos) << r.out;
        EXPECT_TRUE(r.err.empty()) << r.err;
    }
    const Result version = Cli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The version is joined in by string literal concatenation, so TESSEL_VERSION has to be
    // defined as a quoted literal.
    EXPECT_EQ(version.out, "tessel-cli " TESSEL_VERSION "\n");
}

TEST(TesselCli, BankWritesTheImageAndCreatesBin) {
    // Device_Type 1 selects generation 1, with an image of 6144 bytes. The second project sets no
    // Device_Type and has no sdo.xml, and still compiles, to a generation-0 image of 28 bytes.
    const Project gen1(ParGenXml({{"Device_Type", "1"}}), SdoXml("", ""));
    const Project gen0(ParGenXml(), std::nullopt);
    // Project is held by reference, so each case works on the folder of the object above and makes
    // no copy of it.
    struct Case {
        const Project& project;
        int generation;
        std::size_t bytes;
    } cases[] = {{gen1, 1, 6144}, {gen0, 0, 28}};
    for (const auto& c : cases) {
        const auto dir = platform::PathToUtf8(c.project.dir.path());
        const auto bank = platform::PathToUtf8(c.project.dir / "bin" / "bank.bin");
        const Result r = Cli({"bank", dir});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "generation " + std::to_string(c.generation) + ", " +
                             std::to_string(c.bytes) + " bytes, " + bank + "\n");
        EXPECT_EQ(ReadFile(bank).size(), c.bytes);
    }
    // The length 8 is given because the literal contains zero bytes: without it the string would
    // end after the first byte. Read as little-endian 32-bit numbers, the bytes are 8 and 0x1C,
    // which is 28, the same as the size of this image.
    EXPECT_EQ(ReadFile(gen0.dir / "bin" / "bank.bin").substr(0, 8),
              std::string("\x08\0\0\0\x1C\0\0\0", 8));
}

TEST(TesselCli, BankFailureExitsWith1AndKeepsTheOldImage) {
    const Project project(ParGenXml(), std::nullopt);
    const std::string dir = platform::PathToUtf8(project.dir.path());
    // This first run must succeed, or there would be no old image for the later refusals to
    // preserve.
    ASSERT_EQ(Cli({"bank", dir}).exitCode, 0);
    const std::string old = ReadFile(project.dir / "bin" / "bank.bin");

    // The same folder is used again, so the image from the first run is still in bin when the
    // faulty configuration is compiled.
    project.dir.Write("ParGen.xml", ParGenXml({{"TCP_GA_1", "abc"}}));
    Result r = Cli({"bank", dir});
    EXPECT_EQ(r.exitCode, 1);
    // The check finds what the compiler refuses; compiling all the same would not help.
    EXPECT_EQ(r.err,
              "error: Value \"abc\" of TCP_GA_1 in ParGen.xml is not an integer.\n"
              "bank.bin was not written.\n");
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(ReadFile(project.dir / "bin" / "bank.bin"), old);

    // ParGen.xml is put right before sdo.xml is spoiled, so the second failure can only come from
    // the map, which here has ProfiBUS_IN but no ProfiBUS_OUT.
    project.dir.Write("ParGen.xml", ParGenXml());
    project.dir.Write("sdo.xml", "<COBID><ProfiBUS_IN/></COBID>");
    r = Cli({"bank", dir});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("ProfiBUS_OUT"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(project.dir / "bin" / "bank.bin"), old);

    // A folder that does not exist is a failure of the command, exit 1, and not a usage error,
    // because the command line itself is well formed.
    EXPECT_EQ(Cli({"bank", dir + "/missing"}).exitCode, 1);
}

// The error lines `check` prints for the folder, as bank and update must repeat them.
std::string CheckErrorLines(const std::string& dir) {
    // Only stdout is read, since check prints its findings there, and warnings are dropped.
    // getline removes the line end, so it is added again to let the result be compared directly
    // with the start of another command's stderr. Without errors the result is an empty string.
    std::istringstream out(Cli({"check", dir}).out);
    std::string lines;
    for (std::string line; std::getline(out, line);)
        if (line.starts_with("error: ")) lines += line + "\n";
    return lines;
}

// What check calls an error is not compiled: exit 1, the checker's lines, bank.bin left as it
// was. --no-check compiles it all the same, as the image format stores values (their low-order
// bits), and says so. Before, IP octet 256, port 65536 and -5 input bytes went into the image as
// 0, 0 and 4294967291 without a word.
TEST(TesselCli, BankRefusesWhatTheCheckCallsAnErrorUnlessToldNotToCheck) {
    const Project project(ParGenXml({{"Device_Type", "1"},
                                     {"TCP_IP_1", "256"},
                                     {"TCP_PORT", "65536"},
                                     {"Profi_NB_IN", "-5"}}),
                          SdoXml("", ""));
    const std::string dir = platform::PathToUtf8(project.dir.path());
    const std::filesystem::path bank = project.dir / "bin" / "bank.bin";
    // The expected lines come from check itself, so this test holds the commands to one wording
    // without repeating it. The count guards the comparison: if check found nothing, the string
    // would be empty and the tests below would no longer show that errors are repeated. One error
    // is expected for each of the three bad values.
    const std::string errors = CheckErrorLines(dir);
    ASSERT_EQ(std::count(errors.begin(), errors.end(), '\n'), 3) << errors;

    Result r = Cli({"bank", dir});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(r.err, errors +
                         "bank.bin was not written. Correct the configuration, or give --no-check "
                         "to compile it all the same: the image then holds the low-order bits of "
                         "each value.\n");
    // Not even the bin folder may appear, so the refusal has to come before the output folder is
    // created.
    EXPECT_FALSE(std::filesystem::exists(project.dir / "bin"));

    r = Cli({"--no-check", "bank", dir});
    EXPECT_EQ(r.exitCode, 2) << "the option follows the command";
    r = Cli({"bank", "--no-check", dir});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "generation 1, 6144 bytes, " + platform::PathToUtf8(bank) + "\n");
    EXPECT_EQ(r.err, errors +
                         "--no-check: compiled all the same; the image holds the low-order bits of "
                         "each value, as its format stores them.\n");
    const std::string image = ReadFile(bank);
    // The span only views the bytes of the string, so image has to stay alive and unchanged while
    // it is decoded.
    const DecodedImage decoded =
        DecodeImage(std::span(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()));
    // 256 is 0x100 and 65536 is 0x10000, so the low 8 bits of the first and the low 16 bits of the
    // second are all zero. -5 kept in 32 bits is 4294967296 - 5 = 4294967291.
    EXPECT_EQ(decoded.Setting("TCP_IP_1"), 0);
    EXPECT_EQ(decoded.Setting("TCP_PORT"), 0);
    EXPECT_EQ(decoded.Setting("Profi_NB_IN"), 4294967291);
    EXPECT_EQ(Cli({"bank", dir, "--no-check"}).exitCode, 0) << "in either order";
}

// A project file that is there but cannot be used stops bank before anything is written, naming
// the file (and the line): a ParGen.xml that is a link loop is not a missing one, which would
// give a generation-1 configuration the generation-0 defaults, and of two Device_Type elements
// neither is taken.
TEST(TesselCli, BankRefusesAProjectFileItCannotUse) {
    const struct {
        const char* name;
        const char* file;
        std::string content;  // "loop": a link to itself
        const char* says;
    } cases[] = {
        {"a link loop", "ParGen.xml", "loop", "Too many levels of symbolic links"},
        {"two roots", "ParGen.xml", ParGenXml({{"Device_Type", "1"}}) + "\n<GeneralParameter/>",
         "has a second root element <GeneralParameter> on line 2"},
        {"a key twice", "ParGen.xml",
         "<GeneralParameter><Device_Type>1</Device_Type>\n<Device_Type>0</Device_Type>"
         "</GeneralParameter>",
         "holds <Device_Type> twice, on lines 1 and 2"},
        {"an escape in a mnemonic", "sdo.xml",
         SdoXml(Row("Address=\"1\" Add_Profi_Hi=\"0\" Add_Profi_Lo=\"1\" Mnemonic=\"&#27;[2J\""),
                ""),
         "holds a control character (0x1B) in the attribute Mnemonic of <row>"},
    };
    for (const auto& c : cases) {
        const Project project(ParGenXml({{"Device_Type", "1"}}), SdoXml("", ""));
        const std::filesystem::path file = project.dir / c.file;
        // The good file has to go first, because create_symlink fails when the name is already
        // taken.
        std::filesystem::remove(file);
        if (c.content == "loop") {
            // The link's target is the bare file name, which is resolved in the link's own folder.
            // The link therefore points to itself, and opening it fails with the system's "Too
            // many levels of symbolic links".
            std::filesystem::create_symlink(c.file, file);
        } else {
            project.dir.Write(c.file, c.content);
        }
        const Result r = Cli({"bank", platform::PathToUtf8(project.dir.path())});
        EXPECT_EQ(r.exitCode, 1) << c.name << ": " << r.out;
        EXPECT_NE(r.err.find("\"" + platform::PathToUtf8(file) + "\""), std::string::npos)
            << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(project.dir / "bin" / "bank.bin")) << c.name;
    }
}

TEST(TesselCli, GsdWritesTheFileWithMakerSettingsBesideTheProgram) {
    // A copy of the program in a folder of its own, with a Maker.xml beside it.
    TempDir install;
    // The settings are looked up beside the running program, so the test needs a program in a
    // folder it may write to. copy_file carries the permissions over, which keeps the copy
    // executable.
    const auto cli = install / "tessel-cli";
    std::filesystem::copy_file(kCli, cli);
    install.Write("Maker.xml", "<Maker><GSD_Company>Beside Company</GSD_Company></Maker>");
    const Project project(ParGenXml({{"Profi_NB_IN", "100"}}), std::nullopt);
    const std::string dir = platform::PathToUtf8(project.dir.path());
    // The name is given without an ending: the program adds .gsd, as the printed path shows. A
    // file of that full name is written first, so the test also covers replacing an existing one.
    const std::string target = platform::PathToUtf8(project.dir / "gateway");

    project.dir.Write("gateway.gsd", "old");
    const Result r = RunProgram(cli, {"gsd", dir, target});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, target + ".gsd\n");
    platform::MakerSettings maker;
    maker.gsdCompany = "Beside Company";
    // The expected file is built with the library's own GsdText, so this checks that the right
    // inputs reach it and not how the text is laid out. 100 is the Profi_NB_IN set above, and the
    // company is the one from Maker.xml.
    EXPECT_EQ(ReadFile(target + ".gsd"), GsdText({244, 100}, maker));
}

TEST(TesselCli, GsdFailuresExitWith1) {
    // Without ParGen.xml there are no byte counts to describe, so gsd refuses. For the same kind
    // of folder check only warns and exits with 0.
    const Project none(std::nullopt, std::nullopt);
    Result r = Cli(
        {"gsd", platform::PathToUtf8(none.dir.path()), platform::PathToUtf8(none.dir / "x.gsd")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "Error! Please set the Set Communication Parameter before to create the GSD file\n");
    EXPECT_FALSE(std::filesystem::exists(none.dir / "x.gsd"));

    const Project project(ParGenXml(), std::nullopt);
    // "plain" is a regular file, so no path below it can be created. Unlike a folder without write
    // permission, this fails for a privileged user as well.
    project.dir.Write("plain", "x");
    r = Cli({"gsd", platform::PathToUtf8(project.dir.path()),
             platform::PathToUtf8(project.dir / "plain" / "x.gsd")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("plain/x.gsd"), std::string::npos) << r.err;

    // Byte counts that check refuses give no file, with the check's line.
    const std::string target = platform::PathToUtf8(project.dir / "x.gsd");
    // 245 is the first value above the limit of 244. The number of 10000 digits fits no integer
    // type, yet it must be reported as out of range in the same words and with its full text,
    // neither wrapped round to a valid count nor cut short.
    for (const std::string& count : {std::string(10000, '9'), std::string("245")}) {
        project.dir.Write("ParGen.xml", ParGenXml({{"Profi_NB_IN", count}}));
        r = Cli({"gsd", platform::PathToUtf8(project.dir.path()), target});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(
            r.err,
            "error: Error PROFIBUS Slave!! Number Byte IN must be between 0 and 244 (value \"" +
                count + "\")\n");
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

TEST(TesselCli, MapAndCheckUsageErrorsExitWith2) {
    // The last two export cases differ in kind: --sep at the end lacks its value, while "|" is a
    // value that is not accepted as a separator. "map import d" is wrong although "map export d"
    // is right, because only export can do without a file name.
    const std::vector<std::string> cases[] = {
        {"map"},
        {"map", "export"},
        {"map", "frob", "d"},
        {"map", "import", "d"},
        {"map", "import", "d", "f", "g"},
        {"map", "export", "d", "f", "g"},
        {"map", "export", "d", "--sep"},
        {"map", "export", "d", "--sep", "|"},
        {"check"},
        {"check", "a", "b"},
    };
    for (const auto& args : cases) {
        const Result r = Cli(args);
        EXPECT_EQ(r.exitCode, 2) << ::testing::PrintToString(args);
        EXPECT_NE(r.err.find("tessel-cli map import DIR FILE"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << ::testing::PrintToString(args);
    }
}

// A map whose mnemonics need quoting in CSV, as Set Access saves it.
std::string QuotedMapXml() {
    // The first list holds the read rows and the second the write rows, and the numbers 2 and 1
    // match their lengths. The UTF-8 word is split into two literals because a hex escape takes in
    // every hex digit that follows, so the "e" would otherwise become part of \x9F. The comma, the
    // quotes and the line break need quoting in any case here, the semicolon only when it is the
    // separator.
    return project::SdoToXml(
        {{{"100", "0", "1", "Speed, set"}, {"101", "2", "3", "Mode \"auto\"\nsecond line"}},
         {{"200", "4", "5",
           "Stra\xC3\x9F"
           "e; Nr. 1"}},
         2,
         1});
}

// A folder name longer than the system takes: each command names it with the system's reason,
// not with the library's wording ("filesystem error: status: ...").
TEST(TesselCli, NameTooLongForTheSystemIsNamedWithTheReason) {
    // 300 characters exceed the 255 bytes that common Linux file systems allow for one name, while
    // the whole path stays well below the limit for paths. The system thus answers "File name too
    // long" and not that the folder is missing.
    const std::string dir = "/tmp/" + std::string(300, 'a');
    const std::vector<std::string> commands[] = {
        {"bank", dir},
        {"check", dir},
        {"report", dir, "/tmp/x.pdf"},
        {"map", "export", dir},
        {"update", "/dev/null", dir},
        {"map", "import", dir, "/tmp/x.csv"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0]);
        const Result r = Cli(command);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err.find("filesystem error"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("\"" + dir + "\""), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("File name too long"), std::string::npos) << r.err;
    }
}

// A read-only file that a command would replace is refused, and a file it replaces keeps its
// permissions.
TEST(TesselCli, ReadOnlyFilesAreRefusedAndReplacedFilesKeepTheirPermissions) {
    const Project project(ParGenXml(), QuotedMapXml());
    const std::string dir = platform::PathToUtf8(project.dir.path());
    const auto csv = project.dir / "map.csv";
    // Both commands run once beforehand so that each target exists: bin/bank.bin to be replaced by
    // bank, and a CSV of the project's own map for the import that replaces sdo.xml.
    ASSERT_EQ(Cli({"bank", dir}).exitCode, 0);
    ASSERT_EQ(Cli({"map", "export", dir, csv.string()}).exitCode, 0);
    const struct {
        std::vector<std::string> command;
        std::filesystem::path target;
    } cases[] = {{{"bank", dir}, project.dir / "bin" / "bank.bin"},
                 {{"map", "import", dir, csv.string()}, project.Sdo()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command[0]);
        const std::string old = ReadFile(c.target);
        // Replacing a file by renaming another over it needs write permission on the folder only,
        // so mode 0444 alone would not stop it. The refusal has to come from the program looking
        // at the file's permissions.
        ASSERT_EQ(::chmod(c.target.c_str(), 0444), 0);
        const Result refused = Cli(c.command);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.err, "Cannot write \"" + platform::PathToUtf8(c.target) +
                                   "\": the file is read-only\n");
        EXPECT_EQ(ReadFile(c.target), old);

        // 0600 makes the file writable again and also differs from the 0644 that a new file gets
        // under the usual umask of 022, so a lost mode would show. The mask 07777 below strips the
        // file type from st_mode and leaves the permission bits.
        ASSERT_EQ(::chmod(c.target.c_str(), 0600), 0);
        const Result replaced = Cli(c.command);
        EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
        struct stat info {};
        ASSERT_EQ(::stat(c.target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
    }
}

TEST(TesselCli, MapExportAndImportCarryTheMapBetweenConfigurations) {
    const Project from(ParGenXml(), QuotedMapXml());
    // Without a file name the CSV goes to stdout, separated by commas, with CRLF after each row.
    // The line break inside a mnemonic stays a bare LF within quotes, quotes are doubled, and the
    // field with the semicolon is left unquoted because the comma is the separator.
    const Result out = Cli({"map", "export", from.dir.path().string()});
    ASSERT_EQ(out.exitCode, 0) << out.err;
    EXPECT_EQ(out.out,
              "table,address,profibus_high,profibus_low,mnemonic\r\n"
              "read,100,0,1,\"Speed, set\"\r\n"
              "read,101,2,3,\"Mode \"\"auto\"\"\nsecond line\"\r\n"
              "write,200,4,5,Stra\xC3\x9F"
              "e; Nr. 1\r\n");

    const auto csv = from.dir / "map.csv";
    const Result file =
        Cli({"map", "export", from.dir.path().string(), "--sep", ";", csv.string()});
    ASSERT_EQ(file.exitCode, 0) << file.err;
    const std::string written = ReadFile(csv);
    // A file starts with the UTF-8 byte order mark, which the stdout form does not have. With ";"
    // as separator, it is now the last mnemonic that needs quotes.
    EXPECT_EQ(written.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(written.find("write;200;4;5;\"Stra\xC3\x9F"
                           "e; Nr. 1\"\r\n"),
              std::string::npos)
        << written;

    // Into a configuration without sdo.xml, and over one that holds another map.
    const Project fresh(ParGenXml(), std::nullopt);
    const Project other(ParGenXml(), SdoXml(Row("Address=\"9\""), ""));
    for (const Project* to : {&fresh, &other}) {
        // The file uses semicolons but no --sep is given, so import has to find out the separator
        // by itself. The one row of the second configuration must be gone afterwards: import
        // replaces the map and does not merge into it.
        const Result in = Cli({"map", "import", to->dir.path().string(), csv.string()});
        ASSERT_EQ(in.exitCode, 0) << in.err;
        EXPECT_NE(in.out.find("2 Modbus Read rows, 1 Modbus Write row,"), std::string::npos)
            << in.out;
        // The comparison is byte for byte, so the comma, the quotes, the line break and the
        // non-ASCII letter have all survived the way out and back.
        EXPECT_EQ(ReadFile(to->Sdo()), QuotedMapXml());
    }
}

TEST(TesselCli, MapImportRefusalNamesTheLineAndLeavesSdoAlone) {
    const Project p(ParGenXml({{"Profi_NB_OUT", "8"}}), QuotedMapXml());
    const std::string before = ReadFile(p.Sdo());
    const struct {
        std::string csv;
        std::string err;
    } cases[] = {
        {"table,address,profibus_high,profibus_low,mnemonic\r\nread,1,0,1,\r\nwrite,2,9,0,\r\n",
         "CSV line 3: Modbus Write Error row 1!! Address PROFIBUS High must be between 0 and 8\n"},
        {"tabelle;adresse\r\n",
         "CSV line 1: the first line must be table,address,profibus_high,profibus_low,"
         "mnemonic\n"},
    };
    for (const auto& c : cases) {
        const auto csv = p.dir.Write("bad.csv", c.csv);
        const Result r = Cli({"map", "import", p.dir.path().string(), csv.string()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, c.err);
        // The first CSV has a valid read row ahead of the faulty one. That sdo.xml is unchanged
        // shows that the whole file is checked before any of it is written.
        EXPECT_EQ(ReadFile(p.Sdo()), before);
    }
    const Result missingFile = Cli({"map", "import", p.dir.path().string(), "/no/such.csv"});
    EXPECT_EQ(missingFile.exitCode, 1);
    EXPECT_NE(missingFile.err.find("/no/such.csv"), std::string::npos) << missingFile.err;
    const Result missingDir = Cli({"map", "export", (p.dir / "nothing").string()});
    EXPECT_EQ(missingDir.exitCode, 1);
    EXPECT_NE(missingDir.err.find("does not exist"), std::string::npos) << missingDir.err;
    EXPECT_EQ(ReadFile(p.Sdo()), before);
}

// Rows without a register address are named, and a file without rows empties the map only when
// asked to.
TEST(TesselCli, MapImportTellsWhatItLeavesOutAndEmptiesOnlyWhenAllowed) {
    const Project p(ParGenXml(), QuotedMapXml());
    const std::string header = "table,address,profibus_high,profibus_low,mnemonic\r\n";
    const auto some = p.dir.Write("some.csv", header + "read,,0,1,lost\r\nwrite,7,0,1,kept\r\n");
    const Result partly = Cli({"map", "import", p.dir.path().string(), some.string()});
    EXPECT_EQ(partly.exitCode, 0) << partly.err;
    EXPECT_EQ(partly.err,
              "warning: Rows left out because their register address is empty: 1 (CSV lines 2)\n");
    // Just the row with an address remains, and the earlier map is replaced even though a row was
    // left out. The extra parentheses keep the preprocessor from splitting the braced list at its
    // commas.
    EXPECT_EQ(project::ReadSdo(p.Sdo()).out,
              (std::vector<project::SdoRow>{{"7", "0", "1", "kept"}}));

    // The map from the partial import is now the one to preserve. A CSV with only its header is
    // valid but would delete every row, so it is refused with the name of the option that allows
    // it.
    const std::string kept = ReadFile(p.Sdo());
    const auto empty = p.dir.Write("empty.csv", header);
    const Result refused = Cli({"map", "import", p.dir.path().string(), empty.string()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("--allow-empty"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFile(p.Sdo()), kept);
    const Result allowed =
        Cli({"map", "import", "--allow-empty", p.dir.path().string(), empty.string()});
    EXPECT_EQ(allowed.exitCode, 0) << allowed.err;
    // Emptying the map still writes an sdo.xml, one without rows; the file is not deleted.
    EXPECT_EQ(ReadFile(p.Sdo()), project::SdoToXml({}));
}

TEST(TesselCli, CheckPrintsFindingsAndFailsOnlyOnErrors) {
    const Project clean(ParGenXml(), SdoXml(Row("Address=\"1\" Add_Profi_Hi=\"0\" "
                                                "Add_Profi_Lo=\"1\""),
                                            ""));
    const Project fresh(std::nullopt, std::nullopt);
    // Port 10000 lies inside the range but is excluded by name, which gives the error and with it
    // exit 1. Row 1 uses byte 1 as its low byte and row 2 as its high byte; that overlap is only a
    // warning.
    const Project faulty(ParGenXml({{"TCP_PORT", "10000"}}),
                         SdoXml(Row("Address=\"1\" Add_Profi_Hi=\"0\" Add_Profi_Lo=\"1\"") +
                                    Row("Address=\"2\" Add_Profi_Hi=\"1\" Add_Profi_Lo=\"2\""),
                                ""));
    // With 8 output bytes the master exchanges bytes 0 to 7. Byte 8 therefore lies just outside,
    // yet this is a warning and the exit code stays 0.
    const Project lastByte(ParGenXml({{"Profi_NB_OUT", "8"}}),
                           SdoXml("", Row("Address=\"1\" Add_Profi_Hi=\"7\" Add_Profi_Lo=\"8\"")));
    const struct {
        const Project* project;
        int exitCode;
        std::string out;
    } cases[] = {
        {&clean, 0, ""},
        {&fresh, 0,
         "warning: No ParGen.xml: the device would get the generation-0 defaults\n"
         "warning: The register map is empty\n"},
        {&faulty, 1,
         "error: Error Modbus TCP Slave!! PORT must be between 0 and 65535 and different to "
         "10000 (value \"10000\")\n"
         "warning: Modbus Read: PROFIBUS byte 1 is used by row 1 low, row 2 high\n"},
        {&lastByte, 0,
         "warning: Modbus Write: PROFIBUS byte 8 (row 1 low) lies outside the 8 output bytes "
         "that the master exchanges\n"},
    };
    for (const auto& c : cases) {
        const Result r = Cli({"check", c.project->dir.path().string()});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        EXPECT_EQ(r.out, c.out);
        // Findings are the result of check and go to stdout, even when they are errors. A folder
        // that does not exist is a failure of the command itself and is reported on stderr.
        EXPECT_TRUE(r.err.empty()) << r.err;
    }
    const Result missing = Cli({"check", (clean.dir / "nothing").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("does not exist"), std::string::npos) << missing.err;
}

// A project file that is a pipe or a device: check names it and what it is at once, instead of
// waiting for a writer of the pipe or reading the device without end.
TEST(TesselCli, CheckRefusesAPipeOrADeviceAsAProjectFile) {
    const struct {
        const char* file;
        const char* kind;
        const char* says;
    } cases[] = {
        {"sdo.xml", "pipe", "it is a pipe (FIFO), not a file."},
        {"sdo.xml", "/dev/zero", "it is a character device, not a file."},
        {"ParGen.xml", "pipe", "it is a pipe (FIFO), not a file."},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::filesystem::path file = dir / c.file;
        // Opening a FIFO for reading blocks until some process opens it for writing, and no
        // process does so here. The device is reached through a link, since creating a device node
        // needs special rights, whereas anyone may link to /dev/zero.
        if (std::string_view(c.kind) == "pipe") {
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        } else {
            std::filesystem::create_symlink(c.kind, file);
        }
        // The limit of 20 seconds bounds a run that waits for the pipe or keeps reading the
        // device, so that such a run does not hold up the whole test program.
        const Result r = tessel::testing::RunProgram(kCli, {"check", dir.path().string()},
                                                     std::chrono::seconds(20));
        EXPECT_EQ(r.exitCode, 1) << c.file << " as " << c.kind;
        // The unreadable file is one of check's findings, so the line is looked for on stdout.
        // Commands such as map import and decode report the same text on stderr.
        EXPECT_NE(
            r.out.find("error: Cannot read \"" + platform::PathToUtf8(file) + "\": " + c.says),
            std::string::npos)
            << r.out << r.err;
    }
}

// Every file tessel-cli reads goes through the bounded reader: a CSV or an image that is a pipe,
// a device or a folder is named as such at once, exit 1, nothing written. Before, map import and
// decode waited for a writer of the pipe for ever.
TEST(TesselCli, InputFilesThatAreNoFilesAreNamedAtOnce) {
    const Project project(ParGenXml(), SdoXml("", ""));
    const std::string dir = platform::PathToUtf8(project.dir.path());
    const std::string sdo = ReadFile(project.Sdo());
    const struct {
        const char* kind;
        std::vector<std::string> args;  // the file last
        const char* says;
    } cases[] = {
        {"pipe", {"map", "import", dir}, "it is a pipe (FIFO), not a file."},
        {"folder", {"map", "import", dir}, "it is a folder, not a file."},
        {"pipe", {"decode"}, "it is a pipe (FIFO), not a file."},
        {"/dev/zero", {"decode", "--json"}, "it is a character device, not a file."},
    };
    for (const auto& c : cases) {
        TempDir other;
        const std::filesystem::path file = other / "input";
        if (std::string_view(c.kind) == "pipe") {
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        } else if (std::string_view(c.kind) == "folder") {
            std::filesystem::create_directory(file);
        } else {
            std::filesystem::create_symlink(c.kind, file);
        }
        // The input's path is known only once this pass has its temporary folder, so the arguments
        // are copied and the file is added last, where each of these commands expects it.
        std::vector<std::string> args = c.args;
        args.push_back(platform::PathToUtf8(file));
        const Result r = RunProgram(kCli, args, std::chrono::seconds(20));
        EXPECT_EQ(r.exitCode, 1) << args[0] << " of a " << c.kind << ": " << r.err;
        EXPECT_NE(r.err.find("Cannot read \"" + platform::PathToUtf8(file) + "\": " + c.says),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(ReadFile(project.Sdo()), sdo);
    }
}

// Lists the paths of everything below a folder. A directory iterator gives entries in no fixed
// order, so they are sorted to make two listings comparable. Only names are compared: a file added
// or removed shows up, changed content does not.
std::vector<std::filesystem::path> Listing(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        names.push_back(e.path());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(TesselCli, ReportWritesTheFormTheNameAsksForAndLeavesTheFolderAlone) {
    const Project project(ParGenXml({{"Device_Type", "1"}}), SdoXml("", ""));
    const auto before = Listing(project.dir.path());
    // The reports go to a second folder, so anything new in the project folder would have to come
    // from a side effect of the command.
    TempDir out;
    // The upper-case ending shows that the form is chosen without regard to case, and the first
    // bytes of the output show which form was really written.
    const std::pair<std::string, std::string> forms[] = {{"plant.pdf", "%PDF-"},
                                                         {"plant.HTML", "<!DOCTYPE html>"}};
    for (const auto& [name, start] : forms) {
        const std::string target = platform::PathToUtf8(out / name);
        const Result r = Cli({"report", platform::PathToUtf8(project.dir.path()), target});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, target + "\n");
        EXPECT_TRUE(r.err.empty()) << r.err;
        EXPECT_TRUE(ReadFile(target).starts_with(start)) << name;
    }
    EXPECT_EQ(Listing(project.dir.path()), before);  // no bin/bank.bin, nothing else
}

TEST(TesselCli, ReportFailuresExitWith1AndLeaveNoFile) {
    const Project broken("<GeneralParameter><TCP_IP_1>1", std::nullopt);
    const Project fine(ParGenXml(), std::nullopt);
    TempDir out;
    out.Write("plain", "a file, not a folder");
    const std::string dir = platform::PathToUtf8(broken.dir.path());
    // The three cases fail at different points: reading an XML file whose elements are not closed,
    // finding the folder, and writing below "plain", which is a file.
    const struct {
        std::string dir, target, reason;
    } cases[] = {
        {dir, platform::PathToUtf8(out / "r.pdf"), "ParGen.xml"},
        {dir + "/missing", platform::PathToUtf8(out / "r.pdf"), "missing"},
        {platform::PathToUtf8(fine.dir.path()), platform::PathToUtf8(out / "plain" / "r.html"),
         "plain/r.html"},
    };
    for (const auto& c : cases) {
        const Result r = Cli({"report", c.dir, c.target});
        EXPECT_EQ(r.exitCode, 1) << c.reason;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
        // After each failure the output folder must hold nothing but the file put there at the
        // start, so neither an unfinished report nor a temporary file may stay behind.
        EXPECT_EQ(Listing(out.path()), std::vector<std::filesystem::path>{out / "plain"});
    }
}

// The report speaks the language the configurator of the same folders uses: portable, its
// Tessel.xml and LANGUAGE beside the program; installed, the user's Tessel.xml and the shipped
// LANGUAGE folder.
TEST(TesselCli, ReportSpeaksTheLanguageOfTheConfigurator) {
    const std::filesystem::path italian =
        std::filesystem::path(TESSEL_SOURCE_DIR) / "assets/LANGUAGE/Italiano.lng";
    const std::string settings =
        "<Conf_Settings><lastlang><language>Italiano</language></lastlang></Conf_Settings>";
    const Project project(ParGenXml(), std::nullopt);
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "installed" : "portable");
        TempDir root;
        // The user's folders of this run; the portable run must not use them.
        const ScopedEnvironment config("XDG_CONFIG_HOME", platform::PathToUtf8(root / "config"));
        // Both variables point into this pass's temporary folder, so the real settings of whoever
        // runs the tests have no influence. They are reset when the pass ends.
        const ScopedEnvironment data("XDG_DATA_HOME", platform::PathToUtf8(root / "data"));
        std::filesystem::path cli;
        if (installed) {
            // In the installed layout the program sits in bin, the language is chosen in the
            // user's configuration folder, and the language file lies at a path relative to the
            // program that BuiltInstallLayout supplies.
            cli = root / "bin" / "tessel-cli";
            root.Write("config/Tessel_ModbusTCPs_PROFIBUS/Tessel.xml", settings);
            const auto shipped = root / "bin" / BuiltInstallLayout().shippedFromProgram;
            std::filesystem::create_directories(shipped / "LANGUAGE");
            std::filesystem::copy_file(italian, shipped / "LANGUAGE" / "Italiano.lng");
        } else {
            // In the portable layout everything lies beside the program. The user's Tessel.xml is
            // written as well, but without a language, so a program that read it by mistake would
            // not produce the Italian report.
            cli = root / "tessel-cli";
            std::filesystem::create_directories(root / "PROJECTS");
            root.Write("Tessel.xml", settings);
            root.Write("config/Tessel_ModbusTCPs_PROFIBUS/Tessel.xml", "<Conf_Settings/>");
            std::filesystem::create_directories(root / "LANGUAGE");
            std::filesystem::copy_file(italian, root / "LANGUAGE" / "Italiano.lng");
        }
        std::filesystem::create_directories(cli.parent_path());
        std::filesystem::copy_file(kCli, cli);
        // The listing is taken once the program and its settings are in place, so it holds all
        // that should exist afterwards.
        const auto before = Listing(root.path());
        const std::string target = platform::PathToUtf8(root / "report.html");
        const Result r =
            RunProgram(cli, {"report", platform::PathToUtf8(project.dir.path()), target});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(ReadFile(target).find("Rapporto di messa in servizio"), std::string::npos);
        // It reads the configurator's files where they are and makes none of its folders.
        std::filesystem::remove(root / "report.html");
        // The report was written into the same root, so it has to be removed before this
        // comparison. Any other difference would be a file or folder that the command created on
        // its own.
        EXPECT_EQ(Listing(root.path()), before);
    }
}

}  // namespace
}  // namespace tessel::outputs
