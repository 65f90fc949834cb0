// The product's fixed names and numbers: what the title panels, the About box, the GSD file and
// the settings file's defaults show.
#pragma once
#include "app/Version.h"  // ProgramVersion, from CMakeLists.txt

namespace tessel {

inline constexpr const char* SoftwareCode = "CX4810";
inline constexpr const char* DeviceDescription = "PROFIBUS Slave / Modbus TCP Slave - Converter";
inline constexpr const char* DefaultIpAddress = "192.168.2.205";

}  // namespace tessel
