// What the private files allow beyond themselves, on every system alike.
#include <system_error>

#include "platform/PrivateFile.h"

namespace tessel::platform {

// Climbs from the given folder to the nearest path that exists, then tests it by creating a file
// there through PrivateFile and removing it at once. A refusal ends the test with its reason,
// while a taken name only moves on to the next numbered one.
std::string FolderWriteProblem(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    fs::path existing = folder;
    std::error_code ec;
    // A path that is merely missing leaves ec clear, so an error here is a real failure and ends
    // the climb.
    while (!fs::exists(existing, ec) && existing.has_relative_path() && !ec) {
        existing = existing.parent_path();
    }
    if (ec) return ec.message();
    if (!fs::is_directory(existing, ec)) {
        return std::make_error_code(std::errc::not_a_directory).message();
    }
    const std::string name = ".tessel-write-test-" + std::to_string(ProcessId());
    PrivateFile trial;
    for (int attempt = 0; attempt < 10; ++attempt) {
        switch (trial.Create(existing / (name + "-" + std::to_string(attempt)))) {
            case PrivateFile::Outcome::Created:
                trial.Remove();
                return {};
            case PrivateFile::Outcome::Refused:
                return trial.Error();
            case PrivateFile::Outcome::NameTaken:
                break;
        }
    }
    return trial.Error();
}

}  // namespace tessel::platform
