// The name of this computer, for records that say where something was done.
#pragma once
#include <string>

// One file per system: HostNamePosix.cpp (gethostname) and HostNameWin32.cpp
// (GetComputerNameExW).
namespace tessel::platform {

// This computer's host name as the system knows it (no look-up on the network); empty when the
// system does not tell.
std::string HostName();

}  // namespace tessel::platform
