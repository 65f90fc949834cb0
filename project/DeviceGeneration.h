// The device generation of a configuration: one rule for every part of the program that needs it.
#pragma once
// The image compiler, both update paths (the window's and tessel-cli's), the configuration check,
// the report, Set Communication, the live view and the read-back all know the generation from
// here, so that no two of them can take one configuration for different devices.
//
//   Device_Type "0"  generation 0, "Device till April 2014 (with Jumper)"
//   Device_Type "1"  generation 1, "Device from May 2014 (with Dip-Switch)"
//   no ParGen.xml, or one without Device_Type: generation 0 (the defaults the compiler uses then)
//   any other text ("01", " 1", "2", ""): no generation; nothing is compiled or sent for it
//   a ParGen.xml that cannot be read: no generation
#include <optional>
#include <string>

#include "project/Configuration.h"

namespace tessel::project {

// The generation that ParGen.xml's content names (0 or 1); no value for a Device_Type text
// that names none. A missing file (no value) is generation 0.
std::optional<int> DeviceGeneration(const std::optional<CommunicationParameters>& parGen);
// The same for a configuration; also no value when its ParGen.xml was refused.
std::optional<int> DeviceGeneration(const Configuration& config);
// Why DeviceGeneration(config) names no generation, naming the file and the text it holds, with
// what to do; empty when it names one.
std::string DeviceGenerationProblem(const Configuration& config);
// The Device_Type text of a generation (0 or 1), as Set Communication and the read-back write it.
std::string DeviceTypeText(int generation);

}  // namespace tessel::project
