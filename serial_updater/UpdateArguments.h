// The updater's command line: port, parts, image paths.
#pragma once
#include <string>
#include <vector>

// The updater's command line: seven arguments by position, written by the configurator's serial
// update dialog: port device, FW|NO, FR|NO, PW|NO, PR|NO, firmware image, configuration folder.
// Its read mode takes three: port device, RD, and the configuration folder to make from what the
// device holds.
// Where the arguments come as one text, platform/CommandLine splits it (the one splitting rule,
// shared with the configurator, which builds the text).
namespace updater {

struct UpdateArguments {
    bool hasArguments = false;
    std::string portDevice;
    bool doFirmware = false;
    bool verifyFirmware = false;
    bool doProject = false;
    bool verifyProject = false;
    std::string firmwareFile;
    std::string projectFolder;  // ends with a separator; the image is this + "bank.bin"
    // Read mode: the device's configuration is read into readFolder instead of any update.
    bool readConfiguration = false;
    std::string readFolder;
};

// Reads the arguments after the program name. Each option word counts only in its own position,
// in any case; a read-back word only together with its write word; a missing argument is empty.
// RD in the second place is the read mode, whatever follows the folder.
UpdateArguments ReadOptions(const std::vector<std::string>& arguments);

// Beside its command line, which stays as scripts know it, the updater takes from its environment
// the language file (.lng) whose texts its window's own lines are in; the configurator names the
// one it shows. Without it they are in English.
inline constexpr char kLanguageFileVariable[] = "TESSEL_LANGUAGE_FILE";

}  // namespace updater
