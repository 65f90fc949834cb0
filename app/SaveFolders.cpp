// Where a save dialog opens, per kind of file.
#include "app/SaveFolders.h"

namespace tessel {

std::filesystem::path SaveFolders::For(SavedFile kind) const {
    const std::filesystem::path& last = last_[static_cast<std::size_t>(kind)];
    return last.empty() ? first_ : last;
}

void SaveFolders::Remember(SavedFile kind, const std::filesystem::path& file) {
    last_[static_cast<std::size_t>(kind)] = file.parent_path();
}

}  // namespace tessel
