// What an update needs before its updater starts: the program and the images it sends.
#include "device_update/UpdatePreflight.h"

#include "localisation/FillText.h"
#include "platform/Paths.h"
#include "platform/SystemFile.h"

namespace tessel {

// Only builds the list and looks at no file; FirstUnusableFile checks it in this order, so an
// unusable updater is told before an unusable image. The two read-back options add no entry: with
// only `configuration` and `readConfiguration` ticked, the list holds the updater and bank.bin.
std::vector<NeededFile> UpdateNeeds(const std::filesystem::path& updater, Text updaterMissing,
                                    const std::filesystem::path& firmware,
                                    const std::filesystem::path& configurationFolder,
                                    const UpdateOptions& options) {
    std::vector<NeededFile> needs = {{updater, NeededFile::Use::Run, updaterMissing}};
    if (options.firmware)
        needs.push_back({firmware, NeededFile::Use::Read, Text::FirmwareImageMissing});
    if (options.configuration) {
        needs.push_back({configurationFolder / "bin" / "bank.bin", NeededFile::Use::Read,
                         Text::ConfigurationImageMissing});
    }
    return needs;
}

// Stops at the first failure, so the user gets one message at a time and later files are not
// looked at.
std::string FirstUnusableFile(const std::vector<NeededFile>& files, const UiTextTable& texts) {
    for (const NeededFile& file : files) {
        // An empty reason means the file passed; the updater must be runnable, an image only
        // readable.
        const std::string reason = file.use == NeededFile::Use::Run
                                       ? platform::WhyNotRunnable(file.path)
                                       : platform::WhyNotReadable(file.path);
        if (!reason.empty())
            return FillText(texts[file.missing], {platform::ShownPath(file.path), reason});
    }
    return {};
}

std::string ProgramEndingMessage(const platform::ProgramOutcome& outcome,
                                 const std::filesystem::path& program, Text notStarted,
                                 const UiTextTable& texts) {
    using Ending = platform::ProgramOutcome::Ending;
    const std::string shown = platform::ShownPath(program);
    switch (outcome.ending) {
        // The caller picks this text, while a crash has the same text for every program.
        case Ending::NotStarted:
            return FillText(texts[notStarted], {shown, outcome.reason});
        case Ending::Crashed:
            return FillText(texts[Text::HelperProgramCrashed], {shown, outcome.reason});
        // Listed without a default label, so that a compiler can warn when Ending gains a value
        // not handled here.
        case Ending::Exited:
        case Ending::StillRunning:
            return {};
    }
    // Reached only by a value outside the cases above; running off the end without a return would
    // be undefined behaviour.
    return {};
}

}  // namespace tessel
