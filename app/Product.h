// The product's fixed names and numbers: what the title panels, the About box, the GSD file and
// the settings file's defaults show.
#pragma once
#include "app/Version.h"  // ProgramVersion, from CMakeLists.txt

namespace tessel {

// The configurator's program name: also its application name, which names its user folders and
// is the window class that the desktop entry's StartupWMClass matches.
inline constexpr const char* ConfiguratorName = "Tessel_ModbusTCPs_PROFIBUS";
inline constexpr const char* SoftwareCode = "CX4810";
inline constexpr const char* DeviceDescription = "PROFIBUS Slave / Modbus TCP Slave - Converter";
inline constexpr const char* DefaultIpAddress = "192.168.2.205";

}  // namespace tessel
