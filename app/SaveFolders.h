// Where a save dialog opens: in the folder the user last saved that kind of file to in this run
// (for CSV files also the folder one was imported from: Import opens there too),
// or, the first time, in the folder given at the start (the user's Documents folder), never in
// the folder of the open configuration, which is hidden in the user's data folder once installed.
#pragma once
#include <array>
#include <filesystem>
#include <utility>

namespace tessel {

// The kinds of file the configurator saves where the user chooses.
enum class SavedFile { Gsd, Report, Csv };

class SaveFolders {
  public:
    explicit SaveFolders(std::filesystem::path first = {}) : first_(std::move(first)) {}

    // The folder to open the save dialog for `kind` in.
    std::filesystem::path For(SavedFile kind) const;
    // The user chose `file` to save a file of `kind` to: its folder is where the next one goes.
    void Remember(SavedFile kind, const std::filesystem::path& file);

  private:
    std::filesystem::path first_;
    std::array<std::filesystem::path, 3> last_;
};

}  // namespace tessel
