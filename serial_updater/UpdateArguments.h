// The updater's command line: port, parts, image paths.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// The updater's command line: seven arguments by position, written by the configurator's serial
// update dialog: port device, FW|NO, FR|NO, PW|NO, PR|NO, firmware image, configuration folder.
namespace updater {

struct UpdateArguments {
    bool Has_Arguments = false;
    std::string Port_Device;
    bool Do_Firmware = false;
    bool Verify_Firmware = false;
    bool Do_Project = false;
    bool Verify_Project = false;
    std::string Firmware_File;
    std::string Project_Folder;  // ends with a separator; the image is this + "bank.bin"
};

// Splits a whole command-line text (as Windows hands it over) into arguments: runs of characters
// with codes 1 to 32 outside double quotes separate; a double quote opens or closes a quoted
// stretch and is removed; a backslash is an ordinary character, also right before a quote, so a
// quoted folder keeps its trailing backslash; empty arguments are dropped.
std::vector<std::string> Split_Command_Line(std::string_view text);

// Reads the arguments after the program name. Each option word counts only in its own position,
// in any case; a read-back word only together with its write word; a missing argument is empty.
UpdateArguments Read_Options(const std::vector<std::string>& arguments);

}  // namespace updater
