// Which parts of the device an update writes and verifies (firmware, configuration).
#pragma once

namespace tessel {

// The four parts of a device update that the user ticks; both update dialogs start with all four.
struct UpdateOptions {
    bool firmware = true;
    bool readFirmware = true;  // read the firmware back and compare
    bool configuration = true;
    bool readConfiguration = true;  // read the configuration back and compare
};

}  // namespace tessel
