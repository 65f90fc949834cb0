// tessel-cli compare: what differs between two configurations, each a configuration folder, a
// bank.bin or the image a device holds.
#include "tools/tessel-cli/CompareCommand.h"

#include <filesystem>
#include <iostream>

#include "localisation/UiTexts.h"
#include "outputs/ComparisonText.h"
#include "outputs/ConfigImage.h"
#include "outputs/ConfigurationComparison.h"
#include "platform/Paths.h"
#include "project/Configuration.h"
#include "tools/tessel-cli/CliSupport.h"
#include "tools/tessel-cli/DecodeCommand.h"
#include "tools/tessel-cli/ReadCommand.h"

namespace tessel::cli {

// Brings each of the two arguments to a compared side, compares the sides and prints the
// differences as text lines or as one JSON document. LoadSide decides by the file system whether
// an argument is a folder or an image file, and RunCompare takes the exit status from whether any
// difference was found. Failures leave as exceptions, so standard output stays empty until both
// sides are loaded and compared.
const char* const kCompareHelp =
    "  tessel-cli compare A B [--json]\n"
    "      Prints what differs between two configurations, in words: the settings by their\n"
    "      names in Set Communication (\"IP ADDRESS: 192.168.0.5 in A, 192.168.0.7 in B\"),\n"
    "      and the rows of the register tables that were added, removed or changed, with the\n"
    "      table and the row. A and B are each a configuration folder (compiled in memory, as\n"
    "      Update Device compiles it) or an image file (a bank.bin); what is compared are the\n"
    "      values the images hold, and the mnemonics where both are folders. The last line\n"
    "      says whether they differ. --json prints one JSON document instead (the schema is\n"
    "      in the README). Exit status 0 when they hold the same, 7 when they differ, 1 when\n"
    "      one cannot be read or compiled, 6 when a file is no configuration image of ours.\n";

namespace {

namespace fs = std::filesystem;
using platform::JsonValue;

// One side as the command line names it.
struct NamedSide {
    std::string argument;
    // Points at a string literal, so the struct does not own the text.
    const char* kind = "folder";  // "folder", "image" or "device"
    outputs::ComparedSide side;
};

// Passes SideOfImage through DecodeImageFile, which reads the file and turns an ImageDecodeError
// into the failure with exit status 6.
NamedSide SideOfImageFile(const std::string& argument) {
    return {argument, "image", DecodeImageFile(argument, [](const auto& bytes) {
                return outputs::SideOfImage(bytes);
            })};
}

NamedSide LoadSide(const std::string& argument) {
    const fs::path path = platform::PathFromUtf8(argument);
    std::error_code ec;
    // With the error code given, is_directory does not throw: a missing path answers false, goes
    // the way of an image file, and the reading there reports it.
    if (!fs::is_directory(path, ec)) return SideOfImageFile(argument);
    RequireConfigurationFolder(path);
    return {argument, "folder", outputs::SideOfConfiguration(project::ReadConfiguration(path))};
}

JsonValue SideJson(const NamedSide& side) {
    return JsonValue::Object().Add("argument", side.argument).Add("kind", side.kind);
}

}  // namespace

int RunCompare(const std::vector<std::string>& args, const OutputOptions& output) {
    if (args.size() != 2 || args[0].empty() || args[1].empty())
        throw UsageError("compare wants two configurations: folders or image files");
    // A is loaded before B, so when both are bad the message is about A.
    const NamedSide a = LoadSide(args[0]);
    const NamedSide b = LoadSide(args[1]);
    const outputs::ConfigurationDifferences differences =
        outputs::CompareConfigurations(a.side, b.side);
    // A difference is a result and no failure, so its status is returned instead of thrown, and
    // the JSON document carries the same number.
    const int status = differences.Empty() ? kExitOk : kExitDiffers;
    if (output.json) {
        JsonValue members = JsonValue::Object().Add("a", SideJson(a)).Add("b", SideJson(b));
        outputs::AddComparisonJson(members, differences, a.argument, b.argument);
        PrintDocument(ResultDocument("compare", status, std::nullopt, members));
        return status;
    }
    const UiTextTable& english = BuiltInTexts();
    for (const std::string& line :
         outputs::ComparisonLines(differences, english, a.argument, b.argument))
        std::cout << line << "\n";
    // Printed whether or not the sides differ, so two equal sides get a closing line too.
    std::cout << outputs::ComparisonVerdict(differences, english, a.argument, b.argument) << "\n";
    return status;
}

}  // namespace tessel::cli
