// Starting over from the defaults when a project file is there but cannot be used, without losing
// the old file: what Set Communication and Set Access share.
#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "localisation/UiTexts.h"
#include "project/Configuration.h"

class QWidget;

namespace tessel {
namespace platform {
class Prompts;
}

// The question that offers it: the file's fault, then `offer` ("Start from the default values?
// ... %1.unreadable- ...") with the file's name.
std::string StartOverQuestion(const project::ProjectFileStatus& file, Text offer,
                              const UiTextTable& texts);

// Saves `file` through `write`. When `keepOld` is set, the file there is first renamed beside it
// (project/UnreadableFile.h; `keepOld` is cleared once that is done) and the user is told its new
// name; when the rename fails nothing is written. A failure is shown in an error box; the result
// says whether the file was written.
bool SaveKeepingTheOldFile(const std::filesystem::path& file, bool& keepOld,
                           const std::function<void()>& write, const UiTextTable& texts,
                           platform::Prompts& prompts, QWidget* parent);

}  // namespace tessel
