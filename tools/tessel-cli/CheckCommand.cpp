// tessel-cli check: the configuration check of a folder, as lines or as one JSON document.
#include "tools/tessel-cli/CheckCommand.h"

#include <filesystem>
#include <iostream>

#include "localisation/UiTexts.h"
#include "outputs/ConfigChecker.h"
#include "platform/Paths.h"
#include "project/Configuration.h"
#include "tools/tessel-cli/BankFreshness.h"
#include "tools/tessel-cli/CliSupport.h"

namespace tessel::cli {

// Checks one configuration folder and reports the findings as text lines or as one JSON document.
// RunCheck reads the folder, turns each finding of the checker into a CheckLine and, when there
// are no errors, adds what BankWarning has to say about bin/bank.bin. Both forms of output are
// made from that one list, while the exit status comes from the checker's result alone, so the
// bank warning never changes it.
const char* const kCheckHelp =
    "  tessel-cli check DIR [--json]\n"
    "      Checks the configuration: prints one line per finding, \"error: ...\" (what a\n"
    "      dialog or the image compiler would refuse) or \"warning: ...\" (double use of\n"
    "      PROFIBUS bytes or register addresses, a PROFIBUS byte the master does not exchange,\n"
    "      no ParGen.xml, an empty map, long sections, a bin/bank.bin that differs from what\n"
    "      the configuration compiles to now). --json prints one JSON document instead (the\n"
    "      schema is in the README).\n"
    "      Exit status 0 when there is no error, 1 when there is one.\n";

namespace {

namespace fs = std::filesystem;
using outputs::FindingKind;
using platform::JsonValue;

// A finding of the check, or the warning about bin/bank.bin that follows them.
struct CheckLine {
    outputs::Finding finding;
    // Kept as text beside the finding because the two bank warnings carry names that KindName does
    // not produce.
    std::string kind;  // its name in JSON
};

// These strings appear as "kind" in the JSON output, so renaming one breaks scripts that read it.
// The switch has no default, which lets compilers warn when a new FindingKind is not handled; such
// a value would yield the empty string.
const char* KindName(FindingKind kind) {
    switch (kind) {
        case FindingKind::UnreadableFile:
            return "unreadable_file";
        case FindingKind::CommunicationValue:
            return "communication_value";
        case FindingKind::RegisterValue:
            return "register_value";
        case FindingKind::TooManyGsdModules:
            return "too_many_gsd_modules";
        case FindingKind::ImageRefused:
            return "image_refused";
        case FindingKind::NoCommunicationFile:
            return "no_communication_file";
        case FindingKind::EmptyRegisterMap:
            return "empty_register_map";
        case FindingKind::SectionTooLong:
            return "section_too_long";
        case FindingKind::RegisterUsedTwice:
            return "register_used_twice";
        case FindingKind::ByteUsedTwice:
            return "byte_used_twice";
        case FindingKind::ByteOutsideExchange:
            return "byte_outside_exchange";
    }
    return "";
}

// The warning about bin/bank.bin: only a configuration that compiles can be compared with it,
// and update refuses an outdated image.
std::vector<CheckLine> BankWarning(const fs::path& dir, const project::Configuration& config) {
    outputs::Finding warning;
    warning.severity = outputs::Severity::Warning;
    std::string kind;
    try {
        // The comparison is with an optional: an empty one and one holding true both differ from
        // false, so only a definite mismatch goes on to the warning. A folder with nothing to
        // compare therefore gets none.
        if (BankMatchesConfiguration(dir, config) != false) return {};
        warning.text =
            "bin/bank.bin is older than the configuration; tessel-cli bank or update --compile "
            "compiles it anew";
        kind = "bank_outdated";
    } catch (const std::exception& e) {
        // A failure to compile the image or to read bank.bin becomes a warning here, so the
        // findings already collected are still printed.
        warning.text =
            std::string("bin/bank.bin cannot be compared with the configuration: ") + e.what();
        kind = "bank_not_compared";
    }
    return {{warning, kind}};
}

// Every key is added each time; a detail the finding lacks gets a default JsonValue. Row 0 counts
// as no row, but byte 0 is a real byte, so only a negative number means none there.
JsonValue FindingJson(const CheckLine& line) {
    const outputs::Finding& f = line.finding;
    const auto table = [&]() -> JsonValue {
        if (f.table == outputs::MapTable::None) return {};
        return f.table == outputs::MapTable::Read ? "ProfiBUS_IN" : "ProfiBUS_OUT";
    };
    return JsonValue::Object()
        .Add("severity", f.severity == outputs::Severity::Error ? "error" : "warning")
        .Add("kind", line.kind)
        .Add("table", table())
        .Add("row", f.row > 0 ? JsonValue(f.row) : JsonValue())
        .Add("byte", f.byte >= 0 ? JsonValue(f.byte) : JsonValue())
        .Add("value", f.value.empty() ? JsonValue() : JsonValue(f.value))
        .Add("text", f.text);
}

JsonValue CheckJson(const fs::path& dir, const std::vector<CheckLine>& lines) {
    JsonValue findings = JsonValue::Array();
    std::size_t errors = 0;
    for (const CheckLine& line : lines) {
        findings.Push(FindingJson(line));
        // Only errors are counted and the rest are reported as warnings: five lines with two
        // errors give 3. FindingJson divides severities the same way, so the totals agree with the
        // list.
        if (line.finding.severity == outputs::Severity::Error) ++errors;
    }
    return JsonValue::Object()
        .Add("folder", platform::PathToUtf8(dir))
        .Add("errors", errors)
        .Add("warnings", lines.size() - errors)
        .Add("findings", std::move(findings));
}

}  // namespace

// Returns no status unless there is exactly one argument, the folder; the caller has to deal with
// that case.
std::optional<int> RunCheck(const std::vector<std::string>& args, const OutputOptions& output) {
    if (args.size() != 1) return std::nullopt;
    const fs::path dir = platform::PathFromUtf8(args[0]);
    RequireConfigurationFolder(dir);
    const project::Configuration config = project::ReadConfiguration(dir);
    const outputs::CheckResult result = outputs::CheckConfiguration(config, BuiltInTexts());
    std::vector<CheckLine> lines;
    for (const outputs::Finding& finding : result.findings)
        lines.push_back({finding, KindName(finding.kind)});
    // With errors present the bank image is not compared, which also spares compiling a
    // configuration already known to be faulty.
    if (!result.HasErrors()) {
        for (CheckLine& warning : BankWarning(dir, config)) lines.push_back(std::move(warning));
    }
    const int status = result.HasErrors() ? kExitFailed : kExitOk;
    if (output.json) {
        // Returns before the text lines are written, so that standard output is not a mix of JSON
        // and plain text.
        PrintDocument(ResultDocument("check", status, std::nullopt, CheckJson(dir, lines)));
        return status;
    }
    for (const CheckLine& line : lines) std::cout << outputs::FindingLine(line.finding) << "\n";
    return status;
}

}  // namespace tessel::cli
