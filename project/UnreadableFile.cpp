// A project file that cannot be used, kept beside the new one when a dialog starts over.
#include "project/UnreadableFile.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/TimeText.h"

namespace tessel::project {
namespace {

namespace fs = std::filesystem;

// The names tried after the first one is taken, at most.
constexpr int kNamesTried = 100;

bool Taken(const fs::path& name) {
    std::error_code ec;
    return fs::symlink_status(name, ec).type() != fs::file_type::not_found;
}

}  // namespace

fs::path UnreadableName(const fs::path& file, std::chrono::system_clock::time_point now) {
    // "YYYY-MM-DD HH:MM:SS" without the marks that a file name on Windows may not hold.
    std::string stamp = platform::LocalTimeText(now, true);
    stamp.erase(
        std::remove_if(stamp.begin(), stamp.end(), [](char c) { return c == '-' || c == ':'; }),
        stamp.end());
    std::replace(stamp.begin(), stamp.end(), ' ', '-');
    fs::path name = file;
    name += ".unreadable-" + stamp;
    return name;
}

fs::path SetAsideUnreadable(const fs::path& file, std::chrono::system_clock::time_point now) {
    if (!Taken(file)) return {};
    const fs::path first = UnreadableName(file, now);
    fs::path aside = first;
    for (int n = 2; Taken(aside); ++n) {
        if (n > kNamesTried)
            throw platform::FileError("Cannot keep " + platform::ShownPath(file) + " beside it: " +
                                      platform::ShownPath(first) + " and the next names are taken");
        aside = first;
        aside += "-" + std::to_string(n);
    }
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        throw platform::FileError("Cannot rename " + platform::ShownPath(file) + " to " +
                                  platform::ShownPath(aside.filename()) + ": " + ec.message());
    }
    return aside;
}

Configuration AsMissing(Configuration config, ConfigurationFiles which) {
    if (which != ConfigurationFiles::RegisterMapOnly) {
        config.parGenFile = {config.parGenFile.path, FileFault::Missing, {}, {}};
        config.communication.reset();
    }
    if (which != ConfigurationFiles::CommunicationOnly) {
        config.sdoFile = {config.sdoFile.path, FileFault::Missing, {}, {}};
        config.registerMap.reset();
    }
    return config;
}

}  // namespace tessel::project
