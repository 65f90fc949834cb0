// The updater's command line: port, parts, image paths.
#include "serial_updater/UpdateArguments.h"

#include <cctype>
#include <string_view>

namespace updater {
namespace {

// Only the argument is upper-cased, so word must be passed in capitals: "fw" matches "FW". The
// length test first keeps both indexes in range.
bool IsWord(const std::string& argument, std::string_view word) {
    if (argument.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(argument[i])) != word[i]) return false;
    }
    return true;
}

}  // namespace

UpdateArguments ReadOptions(const std::vector<std::string>& arguments) {
    // Positions count from 1, so argument(1) is arguments[0]; 0 must not be passed. One past the
    // end gives an empty string, which matches no option word.
    auto argument = [&](std::size_t position) {
        return position <= arguments.size() ? arguments[position - 1] : std::string();
    };
    UpdateArguments options;
    options.hasArguments = !arguments.empty();
    options.portDevice = argument(1);
    // Tested before the update words because the third argument is a folder here; returning early
    // leaves both update parts off.
    if (IsWord(argument(2), "RD")) {
        options.readConfiguration = true;
        options.readFolder = argument(3);
        return options;
    }
    options.doFirmware = IsWord(argument(2), "FW");
    options.verifyFirmware = options.doFirmware && IsWord(argument(3), "FR");
    options.doProject = IsWord(argument(4), "PW");
    options.verifyProject = options.doProject && IsWord(argument(5), "PR");
    options.firmwareFile = argument(6);
    options.projectFolder = argument(7);
    return options;
}

}  // namespace updater
