// Swapping two folders by plain renames, where the system has no call to swap them in one step.
#include "platform/FolderExchange.h"

#include <system_error>

namespace tessel::platform {

// Moves `a` aside to a hidden name in its own folder, puts `b` in its place, then gives `b`'s name
// to the folder set aside. A failed step is undone in reverse order, and `error` keeps the reason
// of that step, since the results of the undoing moves are not stored.
FolderExchange ExchangeFoldersByRenames(const std::filesystem::path& a,
                                        const std::filesystem::path& b, std::string& error) {
    namespace fs = std::filesystem;
    // A bare name such as "data" has an empty parent path and stands for the current folder.
    const fs::path parent = a.parent_path().empty() ? fs::path(".") : a.parent_path();
    error.clear();
    for (int n = 0; n < 1000; ++n) {
        // For "data" the first try is ".data.swap0".
        fs::path name = ".";
        name += a.filename();
        name += ".swap" + std::to_string(n);
        const fs::path aside = parent / name;
        error = MoveUnlessTaken(a, aside);
        if (!error.empty()) {
            // The link itself is looked at, not its target, so a dangling link counts as taken
            // too.
            std::error_code ec;
            if (fs::exists(fs::symlink_status(aside, ec))) continue;  // the name is taken
            return FolderExchange::Failed;
        }
        if (error = MoveUnlessTaken(b, a); !error.empty()) {
            MoveUnlessTaken(aside, a);
            return FolderExchange::Failed;
        }
        if (error = MoveUnlessTaken(aside, b); !error.empty()) {
            MoveUnlessTaken(a, b);
            MoveUnlessTaken(aside, a);
            return FolderExchange::Failed;
        }
        return FolderExchange::ThreeRenames;
    }
    // All 1000 names were taken; `error` still holds the last refusal.
    return FolderExchange::Failed;
}

}  // namespace tessel::platform
