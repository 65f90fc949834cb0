// Set Communication without widgets: the field values, their checks and ParGen.xml fields.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "localisation/TextNames.h"
#include "project/ParGenFile.h"

namespace tessel::project {

// The values of the communication settings dialog, as the dialog takes them from ParGen.xml: a
// missing file or key gives the usual default, flags are set only by exactly "1", and a device
// type that is not a listed generation shows as generation 0, which is how every other reader
// of the file treats it.
struct CommSettingsValues {
    ParGenFields texts;   // the edit texts, unconverted; Profi_Baud is not used
    int deviceIndex = 0;  // 0 or 1
    bool gatewayOn = false;
    bool writeRegsReadable = false;
    bool readWithInputRegs = false;
};

inline constexpr int kDeviceGenerations = 2;

CommSettingsValues DialogValuesFrom(const std::optional<CommunicationParameters>& file);

// The file's content for the values the user confirmed: the texts as typed, flags as "1"/"0",
// the device index as decimal text and the baud rate code of "Auto Baudrate".
ParGenFields FieldsToSave(const CommSettingsValues& values);

// Range checks in the order the dialog reports them; the result is the message of the first
// failure, or no value when every field passes. Text that is not an integer
// fails every range. The gateway octets count only while the gateway is on.
std::optional<Text> FirstInvalidField(const CommSettingsValues& values);

// Every field that fails its range check, in the same order: its message, the text the field
// holds and which field of ParGenFields it is.
struct FieldFault {
    Text message{};
    std::string text;
    std::string ParGenFields::*field = nullptr;
};
std::vector<FieldFault> InvalidFields(const CommSettingsValues& values);

}  // namespace tessel::project
