// A decoded configuration image in words: as text, as JSON, and what differs between two images.
#include "outputs/ImageText.h"

#include <algorithm>
#include <array>
#include <optional>
#include <sstream>
#include <tuple>

#include "platform/Json.h"

namespace tessel::outputs {
namespace {

// Puts a decoded image into words in three ways: text lines, one JSON object, or a list of
// differences between two images. The text and the differences both walk kGroups for the settings
// and Tables for the register rows, so labels and order agree between them. GroupValue joins and
// words the values it gets from DecodedImage::Setting. The JSON goes round both and writes the
// settings under their own keys, in the order of the image. No state is kept between calls.
enum class Form { Address, Number, Flag };

// The settings as the user knows them: one or four ParGen.xml elements each.
struct SettingGroup {
    const char* label;
    Form form;
    // Places that a group leaves out are null pointers, and GroupValue stops at the first one;
    // keys must therefore fill the array from the front.
    std::array<const char*, 4> keys;
};

// The order here is the order of the lines in the text and in the differences. A setting whose key
// is in no group still reaches the JSON, but neither of the other two.
constexpr SettingGroup kGroups[] = {
    {"IP address", Form::Address, {"TCP_IP_1", "TCP_IP_2", "TCP_IP_3", "TCP_IP_4"}},
    {"Subnet mask", Form::Address, {"TCP_SM_1", "TCP_SM_2", "TCP_SM_3", "TCP_SM_4"}},
    {"Default gateway", Form::Address, {"TCP_GA_1", "TCP_GA_2", "TCP_GA_3", "TCP_GA_4"}},
    {"Default gateway used", Form::Flag, {"TCP_EN_GAT"}},
    {"Modbus TCP port", Form::Number, {"TCP_PORT"}},
    {"Write registers readable", Form::Flag, {"TCP_En_Read_WriteRegs"}},
    {"Read with input registers", Form::Flag, {"TCP_En_Read_With_InpRegs"}},
    {"PROFIBUS station address", Form::Number, {"Profi_ID"}},
    {"PROFIBUS baud rate code", Form::Number, {"Profi_Baud"}},
    {"PROFIBUS input bytes", Form::Number, {"Profi_NB_IN"}},
    {"PROFIBUS output bytes", Form::Number, {"Profi_NB_OUT"}},
};

// The group's value in words; none when the image does not hold it.
std::optional<std::string> GroupValue(const DecodedImage& image, const SettingGroup& group) {
    std::string text;
    for (const char* key : group.keys) {
        if (key == nullptr) break;
        const auto value = image.Setting(key);
        // One missing key drops the whole group, so a partly held address never appears as a
        // shorter one.
        if (!value) return std::nullopt;
        if (!text.empty()) text += ".";
        // A flag that is neither 0 nor 1 falls through to the number: 2 is written as "2", so it
        // stays visible and compares as different from "yes".
        if (group.form == Form::Flag && (*value == 0 || *value == 1)) {
            text += *value == 1 ? "yes" : "no";
        } else {
            text += std::to_string(*value);
        }
    }
    return text;
}

struct Table {
    const char* name;     // as the Set Access dialog calls it
    const char* section;  // as sdo.xml calls it
    // A reference, not a copy: the map must outlive every Table made from it.
    const std::vector<ImageRow>& rows;
};

// ImageDifferences pairs the tables of two maps by their index in this array, so the order must be
// the same for every map.
std::array<Table, 2> Tables(const ImageRegisterMap& map) {
    return {Table{"Modbus Read", "ProfiBUS_IN", map.in},
            Table{"Modbus Write", "ProfiBUS_OUT", map.out}};
}

std::string RowText(const ImageRow& row) {
    return "address " + std::to_string(row.address) + ", high byte " + std::to_string(row.high) +
           ", low byte " + std::to_string(row.low);
}

std::string Rows(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " row" : " rows");
}

platform::JsonValue JsonRows(const std::vector<ImageRow>& rows) {
    platform::JsonValue list = platform::JsonValue::Array();
    for (const ImageRow& row : rows) {
        list.Push(platform::JsonValue::Object()
                      .Add("Address", row.address)
                      .Add("Add_Profi_Hi", row.high)
                      .Add("Add_Profi_Lo", row.low));
    }
    return list;
}

// Either pointer may be null, meaning that side has no row at this position; the caller's loop
// bound keeps both from being null at once.
void RowDifferences(const std::string& table, std::size_t index, const ImageRow* device,
                    const ImageRow* configuration, std::vector<std::string>& out) {
    const std::string where = table + " row " + std::to_string(index + 1) + ": ";
    // A row that only one side has is reported whole on a single line; the return keeps the null
    // pointer from being dereferenced below.
    if (!device || !configuration) {
        out.push_back(where + "device " + (device ? RowText(*device) : "none") +
                      ", configuration " + (configuration ? RowText(*configuration) : "none"));
        return;
    }
    const std::tuple<const char*, std::uint32_t, std::uint32_t> fields[] = {
        {"address", device->address, configuration->address},
        {"high byte", device->high, configuration->high},
        {"low byte", device->low, configuration->low}};
    // One line for each field that differs: high byte 1 against 2 and low byte 2 against 3 give
    // two lines, while equal addresses give none.
    for (const auto& [name, onDevice, inConfiguration] : fields) {
        if (onDevice != inConfiguration) {
            out.push_back(where + "device " + name + " " + std::to_string(onDevice) +
                          ", configuration " + std::to_string(inConfiguration));
        }
    }
}

}  // namespace

std::string ImageAsText(const DecodedImage& image) {
    std::ostringstream out;
    out << "generation " << image.generation << ", " << image.length << " bytes\n";
    // Tests for presence, not for the value, so a checksum of 0 is still printed.
    if (image.checksum) out << "checksum " << *image.checksum << "\n";
    // No return is needed here: without settings every GroupValue below is none and the loop
    // prints nothing.
    if (!image.settings) out << "no communication settings (compiled without ParGen.xml)\n";
    for (const SettingGroup& group : kGroups) {
        if (const auto value = GroupValue(image, group))
            out << group.label << ": " << *value << "\n";
    }
    // Has to return before the loop, since Tables needs a map to refer to.
    if (!image.registerMap) {
        out << "no register map (compiled without sdo.xml)\n";
        return out.str();
    }
    for (const Table& table : Tables(*image.registerMap)) {
        out << table.name << " (" << table.section << "): " << Rows(table.rows.size()) << "\n";
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            out << "  row " << i + 1 << ": " << RowText(table.rows[i]) << "\n";
        }
    }
    return out.str();
}

platform::JsonValue ImageJson(const DecodedImage& image) {
    using platform::JsonValue;
    JsonValue json = JsonValue::Object();
    json.Add("schema", 1).Add("generation", image.generation).Add("length", image.length);
    json.Add("checksum", image.checksum ? JsonValue(*image.checksum) : JsonValue());
    JsonValue settings;
    if (image.settings) {
        settings = JsonValue::Object();
        for (const ImageSetting& s : *image.settings) settings.Add(std::string(s.key), s.value);
    }
    json.Add("settings", std::move(settings));
    JsonValue map;
    if (image.registerMap) {
        map = JsonValue::Object()
                  .Add("ProfiBUS_IN", JsonRows(image.registerMap->in))
                  .Add("ProfiBUS_OUT", JsonRows(image.registerMap->out));
    }
    json.Add("registerMap", std::move(map));
    return json;
}

std::string ImageAsJson(const DecodedImage& image) {
    return platform::JsonText(ImageJson(image)) + "\n";
}

// Compares generation, settings and rows, in that order. Length and checksum are not compared.
std::vector<std::string> ImageDifferences(const DecodedImage& device,
                                          const DecodedImage& configuration) {
    std::vector<std::string> out;
    if (device.generation != configuration.generation) {
        out.push_back("Generation: device " + std::to_string(device.generation) +
                      ", configuration " + std::to_string(configuration.generation));
    }
    for (const SettingGroup& group : kGroups) {
        const auto onDevice = GroupValue(device, group);
        const auto inConfiguration = GroupValue(configuration, group);
        // Compares the optionals themselves: a group that neither image holds is equal and gives
        // no line, while one held by a single side differs and shows "none" for the other.
        if (onDevice != inConfiguration) {
            out.push_back(std::string(group.label) + ": device " + onDevice.value_or("none") +
                          ", configuration " + inConfiguration.value_or("none"));
        }
    }
    // A map that is not there compares as two empty tables.
    const ImageRegisterMap deviceMap = device.registerMap.value_or(ImageRegisterMap{});
    const ImageRegisterMap configurationMap =
        configuration.registerMap.value_or(ImageRegisterMap{});
    // The tables refer into the two named maps above, which is why those are locals: a temporary
    // map would be gone before the loop reads its rows.
    const auto deviceTables = Tables(deviceMap);
    const auto configurationTables = Tables(configurationMap);
    for (std::size_t t = 0; t < deviceTables.size(); ++t) {
        const auto& d = deviceTables[t].rows;
        const auto& c = configurationTables[t].rows;
        // Rows are matched by position, not by address. With rows A, B on the device and A, X, B
        // in the configuration, row 2 compares B with X and row 3 is reported as missing on the
        // device.
        for (std::size_t i = 0; i < std::max(d.size(), c.size()); ++i) {
            RowDifferences(deviceTables[t].name, i, i < d.size() ? &d[i] : nullptr,
                           i < c.size() ? &c[i] : nullptr, out);
        }
    }
    return out;
}

}  // namespace tessel::outputs
