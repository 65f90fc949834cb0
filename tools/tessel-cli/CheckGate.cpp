// The configuration check in front of every command that compiles an image or sends one.
#include "tools/tessel-cli/CheckGate.h"

#include <algorithm>

#include "localisation/UiTexts.h"
#include "outputs/ConfigChecker.h"
#include "project/DeviceGeneration.h"

namespace tessel::cli {
namespace {

using outputs::FindingKind;

// Whether compiling all the same can help: for a file that cannot be read, or a value the
// compiler itself refuses, it cannot.
bool CompilingCanGoOn(const outputs::CheckResult& result) {
    return std::any_of(result.findings.begin(), result.findings.end(), [](const auto& f) {
        return f.severity == outputs::Severity::Error && f.kind != FindingKind::UnreadableFile &&
               f.kind != FindingKind::ImageRefused;
    });
}

std::string RefusalLine(CheckedStep step, bool canGoOn) {
    switch (step) {
        case CheckedStep::Sending:
            return "Nothing was sent. Correct the configuration and compile it again, or give "
                   "--no-check to send bin/bank.bin all the same.";
        case CheckedStep::CompilingToSend:
            if (!canGoOn) return "Nothing was compiled or sent.";
            return "Nothing was compiled or sent. Correct the configuration, or give --no-check "
                   "to compile and send it all the same: the image then holds the low-order bits "
                   "of each value.";
        case CheckedStep::Compiling:
            break;
    }
    if (!canGoOn) return "bank.bin was not written.";
    return "bank.bin was not written. Correct the configuration, or give --no-check to compile it "
           "all the same: the image then holds the low-order bits of each value.";
}

std::string OverrideNote(CheckedStep step) {
    if (step == CheckedStep::Sending) return "--no-check: bin/bank.bin is sent all the same.";
    return "--no-check: compiled all the same; the image holds the low-order bits of each value, "
           "as its format stores them.";
}

}  // namespace

std::string CheckRefusal(const project::Configuration& config, CheckedStep step, bool noCheck,
                         std::ostream& notes) {
    // Nothing is compiled or sent for a configuration that names no device generation.
    if (std::string problem = project::DeviceGenerationProblem(config); !problem.empty())
        return problem;
    const outputs::CheckResult result = outputs::CheckConfiguration(config, BuiltInTexts());
    if (!result.HasErrors()) return {};
    std::string lines;
    for (const outputs::Finding& finding : result.findings) {
        if (finding.severity == outputs::Severity::Error)
            lines += outputs::FindingLine(finding) + "\n";
    }
    if (!noCheck) return lines + RefusalLine(step, CompilingCanGoOn(result));
    notes << lines << OverrideNote(step) << "\n";
    return {};
}

}  // namespace tessel::cli
