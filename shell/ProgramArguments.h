// What the configurator's command line asks for: the window, its help, its version, or nothing it
// understands.
#pragma once
#include <string>
#include <vector>

namespace tessel {

enum class ProgramRequest {
    StartWindow,  // no arguments but Qt's own options (-platform xcb, -style Fusion, ...)
    ShowHelp,     // --help or -h
    ShowVersion,  // --version
    Wrong,        // an option it does not know, or an operand: it takes none
};

struct ProgramArguments {
    ProgramRequest request = ProgramRequest::StartWindow;
    std::string wrong;  // the argument not understood (Wrong)
};

// Reads the arguments after the program name. --help and --version win wherever they stand. Qt's
// own options, with one or two leading dashes and their values, are left for the application
// object; any other argument is wrong.
ProgramArguments ReadProgramArguments(const std::vector<std::string>& args);

// The lines that name the command line, for --help and, with the wrong argument, for standard
// error.
extern const char* const kProgramUsage;

}  // namespace tessel
