// The device generation of a configuration: one rule for every part of the program that needs it.
#include "project/DeviceGeneration.h"

#include "platform/AsciiText.h"
#include "platform/Paths.h"

namespace tessel::project {
namespace {

// Turns the Device_Type text into 0, 1 or no value, and words the message for the last case. The
// overload for a Configuration turns away a refused file and hands the rest to the overload for
// the parameters; DeviceGenerationProblem takes the same steps in the same order.
constexpr const char* kDeviceTypeKey = "Device_Type";

}  // namespace

std::optional<int> DeviceGeneration(const std::optional<CommunicationParameters>& parGen) {
    if (!parGen) return 0;
    const std::optional<std::string> text = parGen->Text(kDeviceTypeKey);
    if (!text) return 0;
    if (*text == "0") return 0;
    if (*text == "1") return 1;
    return std::nullopt;
}

std::optional<int> DeviceGeneration(const Configuration& config) {
    // Without this test a refused file whose communication has no value would pass for generation
    // 0.
    if (config.parGenFile.Refused()) return std::nullopt;
    return DeviceGeneration(config.communication);
}

std::string DeviceGenerationProblem(const Configuration& config) {
    if (config.parGenFile.Refused()) return config.parGenFile.message;
    if (DeviceGeneration(config)) return {};
    // communication has a value here: without one the generation is 0 and the line above has
    // returned.
    return "Device_Type " +
           platform::QuotedInMessage(config.communication->Text(kDeviceTypeKey).value_or("")) +
           " in " + platform::ShownPath(config.parGenFile.path) +
           " names no device generation (0 or 1), so nothing is compiled or sent for it. Choose "
           "the device in Set Communication and save.";
}

std::string DeviceTypeText(int generation) {
    return generation == 1 ? "1" : "0";
}

}  // namespace tessel::project
