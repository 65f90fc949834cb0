// The message that tells the user why the chosen serial port cannot be used, and what to do.
#pragma once
#include <string>

#include "localisation/UiTexts.h"
#include "platform/PortAccess.h"

namespace tessel {

// The message for `access` of `device`; empty when the port may be opened. A refusal that
// joining the device's group would lift names the group and the command that joins `user` to it.
std::string PortAccessMessage(const platform::PortAccess& access, const std::string& device,
                              const std::string& user, const UiTextTable& texts);

}  // namespace tessel
