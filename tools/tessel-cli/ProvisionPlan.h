// What tessel-cli provision makes of a manifest before any device is touched: a checked
// configuration folder for each device.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "project/ParGenFile.h"
#include "tools/tessel-cli/Manifest.h"

namespace tessel::cli {

// One manifest line, checked: the device's port, its name and folder, and the communication
// settings of its template with the line's values, as Set Communication saves them.
struct ProvisionTarget {
    int line = 0;
    std::string name;
    std::string port;  // the device, as tessel-cli update names it (ttyUSB0 is /dev/ttyUSB0)
    std::filesystem::path templateDir;
    std::filesystem::path folder;  // OUT/<name>
    project::ParGenFields parGen;
};

// Checks every line before anything is written: a name that stays one folder below `outDir`
// and is not taken by another line (letter case aside, as Windows' folders go), a port that no
// other line names, a template that is a configuration folder (relative to `manifestDir`), values
// that Set Communication would take (an address read as every typed address is; a
// gateway given turns the gateway on), and a configuration with those values that the
// configuration check finds no error in. Throws ManifestError naming the manifest's line, and the
// column of a value.
std::vector<ProvisionTarget> PlanProvision(const std::vector<ManifestLine>& lines,
                                           const std::string& manifestName,
                                           const std::filesystem::path& manifestDir,
                                           const std::filesystem::path& outDir);

// Makes the target's folder a copy of its template (all but the template's bin folder, which
// holds the template's own image) with the target's ParGen.xml, each file replaced atomically.
// Throws platform::FileError or std::filesystem::filesystem_error naming what failed.
void MakeDeviceFolder(const ProvisionTarget& target);

}  // namespace tessel::cli
