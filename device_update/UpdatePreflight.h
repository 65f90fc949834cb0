// What an update needs before its updater starts: the program and the images it sends, each
// looked at first, so that a missing one is named with its path before anything reaches the
// device.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "device_update/UpdateParts.h"
#include "localisation/TextNames.h"
#include "localisation/UiTexts.h"
#include "platform/StartProgram.h"

namespace tessel {

// One file an update needs, and the text that names it when it is not usable (with the path in
// %1 and the system's reason in %2).
struct NeededFile {
    enum class Use { Run, Read };
    std::filesystem::path path;
    Use use = Use::Read;
    Text missing = Text::FirmwareImageMissing;
};

// What an update with `options` needs: the updater (named by `updaterMissing` when it cannot run),
// then the firmware image and the configuration's bin/bank.bin where they are ticked.
std::vector<NeededFile> UpdateNeeds(const std::filesystem::path& updater, Text updaterMissing,
                                    const std::filesystem::path& firmware,
                                    const std::filesystem::path& configurationFolder,
                                    const UpdateOptions& options);

// The message for the first of `files` that cannot be run or read, in the order given; empty when
// every one can.
std::string FirstUnusableFile(const std::vector<NeededFile>& files, const UiTextTable& texts);

// What the user is told after a started program ended in a way that is not its own outcome: it
// could not start (`notStarted`, naming the program and the system's reason) or it crashed;
// empty when it ran to its end (or still runs).
std::string ProgramEndingMessage(const platform::ProgramOutcome& outcome,
                                 const std::filesystem::path& program, Text notStarted,
                                 const UiTextTable& texts);

}  // namespace tessel
