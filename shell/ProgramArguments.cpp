// What the configurator's command line asks for.
#include "shell/ProgramArguments.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tessel {

const char* const kProgramUsage =
    "usage: Tessel_ModbusTCPs_PROFIBUS [--help | --version] [Qt options such as -platform NAME]\n";

namespace {

// Qt's options that take a value (as "-style Fusion" or "-style=Fusion"), and those that do not.
constexpr std::array<std::string_view, 14> kQtOptionsWithValue = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "name",          "title",
    "style",           "stylesheet"};
constexpr std::array<std::string_view, 6> kQtFlags = {"reverse", "widgetcount", "nograb",
                                                      "dograb",  "sync",        "qmljsdebugger"};

bool Contains(const auto& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The name of an option ("-style=Fusion" and "--style" give "style"); empty for an operand.
std::string_view OptionName(std::string_view arg) {
    if (arg.size() < 2 || arg[0] != '-') return {};
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    return arg.substr(0, arg.find('='));
}

}  // namespace

ProgramArguments ReadProgramArguments(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") return {ProgramRequest::ShowHelp, {}};
        if (arg == "--version") return {ProgramRequest::ShowVersion, {}};
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view name = OptionName(args[i]);
        const bool inlineValue = args[i].find('=') != std::string::npos;
        if (Contains(kQtOptionsWithValue, name)) {
            if (!inlineValue && ++i == args.size()) return {ProgramRequest::Wrong, args.back()};
        } else if (!(Contains(kQtFlags, name) && (!inlineValue || name == "qmljsdebugger"))) {
            return {ProgramRequest::Wrong, args[i]};
        }
    }
    return {};
}

}  // namespace tessel
