// The message that tells the user why the chosen serial port cannot be used, and what to do.
#include "device_update/PortAccessMessage.h"

#include "localisation/FillText.h"
#include "localisation/TextNames.h"

namespace tessel {

// Every outcome except PermissionDenied returns straight from the switch; a denied port leaves it
// by the break, and the advice then depends on whether the access names a group.
std::string PortAccessMessage(const platform::PortAccess& access, const std::string& device,
                              const std::string& user, const UiTextTable& texts) {
    using platform::PortAccess;
    switch (access.outcome) {
        case PortAccess::Open:
            return {};
        case PortAccess::Missing:
            return FillText(texts[Text::PortMissing], {device});
        case PortAccess::NotADevice:
            return FillText(texts[Text::PortNotADevice], {device});
        case PortAccess::InUse:
            return FillText(texts[Text::PortInUse], {device});
        case PortAccess::Failed:
            return FillText(texts[Text::PortCannotBeChecked], {device, access.reason});
        case PortAccess::PermissionDenied:
            break;
    }
    const std::string refused = FillText(texts[Text::PortPermissionDenied], {device}) + "\n";
    // Without a group there is no join command to offer.
    if (access.group.empty()) return refused + texts[Text::PortAskAdministrator];
    // With no user name known, the command carries $USER, which the shell replaces with the name
    // of the user who runs it.
    const std::string who = user.empty() ? "$USER" : user;
    return refused + FillText(texts[Text::PortJoinGroup], {access.group}) + "\n\n" +
           "sudo adduser " + who + " " + access.group;
}

}  // namespace tessel
