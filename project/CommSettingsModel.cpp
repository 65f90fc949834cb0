// Set Communication without widgets: the field values, their checks and ParGen.xml fields.
#include "project/CommSettingsModel.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/IntConv.h"
#include "project/DeviceGeneration.h"

namespace tessel::project {
namespace {

// One row of a check table: the member pointer picks the field, min and max both still pass, and
// the message is reported for anything outside them.
struct RangeCheck {
    std::string ParGenFields::*field;
    std::int32_t min, max;
    Text message;
};

// The octet checks of address and mask, then (only with the gateway on) the gateway octets.
constexpr RangeCheck kAddressChecks[] = {
    {&ParGenFields::TCP_IP_1, 0, 255, Text::IpOctet1Invalid},
    {&ParGenFields::TCP_IP_2, 0, 255, Text::IpOctet2Invalid},
    {&ParGenFields::TCP_IP_3, 0, 255, Text::IpOctet3Invalid},
    {&ParGenFields::TCP_IP_4, 0, 255, Text::IpOctet4Invalid},
    {&ParGenFields::TCP_SM_1, 0, 255, Text::MaskOctet1Invalid},
    {&ParGenFields::TCP_SM_2, 0, 255, Text::MaskOctet2Invalid},
    {&ParGenFields::TCP_SM_3, 0, 255, Text::MaskOctet3Invalid},
    {&ParGenFields::TCP_SM_4, 0, 255, Text::MaskOctet4Invalid},
};
// Kept apart from the address table so that InvalidFields can leave out these four rows as a
// whole.
constexpr RangeCheck kGatewayChecks[] = {
    {&ParGenFields::TCP_GA_1, 0, 255, Text::GatewayOctet1Invalid},
    {&ParGenFields::TCP_GA_2, 0, 255, Text::GatewayOctet2Invalid},
    {&ParGenFields::TCP_GA_3, 0, 255, Text::GatewayOctet3Invalid},
    {&ParGenFields::TCP_GA_4, 0, 255, Text::GatewayOctet4Invalid},
};
constexpr std::int32_t kReservedPort = 10000;  // taken by the gateway itself
constexpr RangeCheck kProfibusChecks[] = {
    {&ParGenFields::Profi_ID, 1, 125, Text::ProfibusIdInvalid},
    {&ParGenFields::Profi_NB_IN, 0, 244, Text::BytesInInvalid},
    {&ParGenFields::Profi_NB_OUT, 0, 244, Text::BytesOutInvalid},
};

// The field as a number; text that is not an integer counts as -1, below every range.
std::int32_t NumberOf(const std::string& text) {
    return platform::ParseIntOr(text, -1);
}

// N is deduced from the table, so tables of different lengths share this one loop.
template <std::size_t N>
void AddFailures(const ParGenFields& f, const RangeCheck (&checks)[N],
                 std::vector<FieldFault>& faults) {
    // Faults are appended in table order, so reordering a table changes which message the user
    // sees first. The fault carries the text as typed, not the number: for Profi_ID, "126" exceeds
    // 125 and "abc" counts as -1, and each is reported with its own text.
    for (const RangeCheck& check : checks) {
        const std::int32_t n = NumberOf(f.*check.field);
        if (n < check.min || n > check.max)
            faults.push_back({check.message, f.*check.field, check.field});
    }
}

// Must stay in step with DialogValuesFrom, which takes only "1" as on.
std::string Flag(bool on) {
    return on ? "1" : "0";
}

// The only baud rate the gateway offers, "Auto Baudrate", has the code 10.
constexpr const char* kAutoBaudrateCode = "10";

// The keys whose texts go into the edits unconverted.
struct TextKey {
    const char* key;
    std::string ParGenFields::*field;
};
// Device_Type and the three flags are missing here because DialogValuesFrom converts them itself,
// and Profi_Baud because FieldsToSave writes a fixed code. Any other text field left out of this
// table would show its default instead of the file's value.
constexpr TextKey kTextKeys[] = {
    {"TCP_IP_1", &ParGenFields::TCP_IP_1},       {"TCP_IP_2", &ParGenFields::TCP_IP_2},
    {"TCP_IP_3", &ParGenFields::TCP_IP_3},       {"TCP_IP_4", &ParGenFields::TCP_IP_4},
    {"TCP_SM_1", &ParGenFields::TCP_SM_1},       {"TCP_SM_2", &ParGenFields::TCP_SM_2},
    {"TCP_SM_3", &ParGenFields::TCP_SM_3},       {"TCP_SM_4", &ParGenFields::TCP_SM_4},
    {"TCP_GA_1", &ParGenFields::TCP_GA_1},       {"TCP_GA_2", &ParGenFields::TCP_GA_2},
    {"TCP_GA_3", &ParGenFields::TCP_GA_3},       {"TCP_GA_4", &ParGenFields::TCP_GA_4},
    {"TCP_PORT", &ParGenFields::TCP_PORT},       {"Profi_ID", &ParGenFields::Profi_ID},
    {"Profi_NB_IN", &ParGenFields::Profi_NB_IN}, {"Profi_NB_OUT", &ParGenFields::Profi_NB_OUT},
};

}  // namespace

CommSettingsValues DialogValuesFrom(const std::optional<CommunicationParameters>& file) {
    CommSettingsValues v;
    if (!file) return v;
    // Each key on its own: a missing element keeps its default and the others are still read.
    for (const auto& [key, field] : kTextKeys) {
        if (auto text = file->Text(key)) v.texts.*field = std::move(*text);
    }
    // A Device_Type that names no generation shows as the first one, for the user to choose.
    v.deviceIndex = DeviceGeneration(file).value_or(0);
    v.texts.Device_Type = DeviceTypeText(v.deviceIndex);
    const auto isSet = [&file](const char* key) { return file->Text(key) == "1"; };
    v.gatewayOn = isSet("TCP_EN_GAT");
    v.writeRegsReadable = isSet("TCP_En_Read_WriteRegs");
    v.readWithInputRegs = isSet("TCP_En_Read_With_InpRegs");
    return v;
}

ParGenFields FieldsToSave(const CommSettingsValues& values) {
    ParGenFields f = values.texts;
    f.Device_Type = DeviceTypeText(values.deviceIndex);
    f.TCP_EN_GAT = Flag(values.gatewayOn);
    f.TCP_En_Read_WriteRegs = Flag(values.writeRegsReadable);
    f.TCP_En_Read_With_InpRegs = Flag(values.readWithInputRegs);
    f.Profi_Baud = kAutoBaudrateCode;
    return f;
}

// The order of the calls is the order of the report: address, mask, gateway, port, Profibus.
// FirstInvalidField relies on it.
std::vector<FieldFault> InvalidFields(const CommSettingsValues& values) {
    const ParGenFields& f = values.texts;
    std::vector<FieldFault> faults;
    AddFailures(f, kAddressChecks, faults);
    // With the gateway off its octets go unchecked, yet FieldsToSave still passes them on as
    // typed.
    if (values.gatewayOn) AddFailures(f, kGatewayChecks, faults);
    const std::int32_t port = NumberOf(f.TCP_PORT);
    // Written out because a table row holds a single unbroken range, and this one has a hole: 9999
    // and 10001 pass, 10000 does not.
    if (port < 0 || port > 65535 || port == kReservedPort)
        faults.push_back({Text::PortInvalid, f.TCP_PORT, &ParGenFields::TCP_PORT});
    AddFailures(f, kProfibusChecks, faults);
    return faults;
}

std::optional<Text> FirstInvalidField(const CommSettingsValues& values) {
    // Runs the full check and takes its first entry, so the two functions cannot disagree about
    // order or ranges.
    const std::vector<FieldFault> faults = InvalidFields(values);
    if (faults.empty()) return std::nullopt;
    return faults.front().message;
}

}  // namespace tessel::project
