// The updater's command line: port, parts, image paths.
#include "serial_updater/UpdateArguments.h"

#include <cctype>
#include <string_view>

namespace updater {
namespace {

bool Is_Word(const std::string& argument, std::string_view word) {
    if (argument.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(argument[i])) != word[i]) return false;
    }
    return true;
}

}  // namespace

UpdateArguments Read_Options(const std::vector<std::string>& arguments) {
    auto argument = [&](std::size_t position) {
        return position <= arguments.size() ? arguments[position - 1] : std::string();
    };
    UpdateArguments options;
    options.Has_Arguments = !arguments.empty();
    options.Port_Device = argument(1);
    options.Do_Firmware = Is_Word(argument(2), "FW");
    options.Verify_Firmware = options.Do_Firmware && Is_Word(argument(3), "FR");
    options.Do_Project = Is_Word(argument(4), "PW");
    options.Verify_Project = options.Do_Project && Is_Word(argument(5), "PR");
    options.Firmware_File = argument(6);
    options.Project_Folder = argument(7);
    return options;
}

}  // namespace updater
