// Starting over from the defaults when a project file is there but cannot be used.
#include "editors/StartOver.h"

#include <chrono>

#include "localisation/FillText.h"
#include "platform/ActionGuard.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"
#include "project/FileFaultText.h"
#include "project/UnreadableFile.h"

namespace tessel {

std::string StartOverQuestion(const project::ProjectFileStatus& file, Text offer,
                              const UiTextTable& texts) {
    return project::FileFaultText(file, texts) + "\n\n" + FillText(texts[offer], {file.Name()});
}

bool SaveKeepingTheOldFile(const std::filesystem::path& file, bool& keepOld,
                           const std::function<void()>& write, const UiTextTable& texts,
                           platform::Prompts& prompts, QWidget* parent) {
    // Declared outside the guarded lambda so that the new name survives an exception thrown by
    // write().
    std::filesystem::path keptAs;
    const bool saved = platform::RunGuarded(prompts, parent, [&] {
        if (keepOld) keptAs = project::SetAsideUnreadable(file, std::chrono::system_clock::now());
        // Cleared between the rename and the write. If the rename throws, the flag stays set and
        // the next attempt tries it again; if only write() throws, a retry does not rename a
        // second time.
        keepOld = false;
        write();
    });
    // Tested apart from `saved`: once the old file has been renamed, the user is told where it
    // went even if write() failed.
    if (!keptAs.empty()) {
        prompts.Notice(parent, platform::Q(FillText(texts[Text::UnreadableKeptAs],
                                                    {platform::ShownPath(keptAs)})));
    }
    return saved;
}

}  // namespace tessel
