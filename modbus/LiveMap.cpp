// What the live view polls: the register map of a configuration with the device's address and
// the two options that decide how its registers are read.
#include "modbus/LiveMap.h"

#include "platform/IntConv.h"
#include "project/DeviceGeneration.h"
#include "project/RegisterMapModel.h"

namespace tessel::modbus {
namespace {

std::vector<LiveRow> Rows(const std::vector<project::SdoRow>& saved) {
    std::vector<LiveRow> rows;
    for (const project::SdoRow& row : saved) {
        LiveRow live{static_cast<int>(rows.size()) + 1,
                     row.Address,
                     row.Add_Profi_Hi,
                     row.Add_Profi_Lo,
                     row.Mnemonic,
                     std::nullopt,
                     {},
                     std::nullopt};
        const auto address = platform::ParseInt(row.Address);
        if (address && *address >= 0 && *address <= 65535)
            live.reg = static_cast<std::uint16_t>(*address);
        rows.push_back(std::move(live));
    }
    return rows;
}

// The four octets read as numbers, so that a saved "010" is 10 and not octal 8; the texts as
// saved, joined, when one is not an octet (the user sees it and corrects it).
std::string HostOf(const project::CommunicationParameters& parGen) {
    const project::ParGenFields defaults;
    const std::pair<const char*, const std::string*> octets[] = {{"TCP_IP_1", &defaults.TCP_IP_1},
                                                                 {"TCP_IP_2", &defaults.TCP_IP_2},
                                                                 {"TCP_IP_3", &defaults.TCP_IP_3},
                                                                 {"TCP_IP_4", &defaults.TCP_IP_4}};
    std::string numbers, texts;
    bool allOctets = true;
    const char* dot = "";
    for (const auto& [key, fallback] : octets) {
        const std::string text = parGen.Text(key).value_or(*fallback);
        const auto value = platform::ParseInt(text);
        if (value && *value >= 0 && *value <= 255) {
            numbers += dot + std::to_string(*value);
        } else {
            allOctets = false;
        }
        texts += dot + text;
        dot = ".";
    }
    return allOctets ? numbers : texts;
}

}  // namespace

std::vector<std::optional<std::uint16_t>> RegistersOf(const std::vector<LiveRow>& rows) {
    std::vector<std::optional<std::uint16_t>> registers;
    registers.reserve(rows.size());
    for (const LiveRow& row : rows) registers.push_back(row.reg);
    return registers;
}

void LiveMap::SetValues(project::ValueTable table) {
    values = std::move(table);
    for (const auto& [rows, described] :
         {std::pair{&read, &values.read}, std::pair{&write, &values.write}}) {
        const std::vector<project::RowValueLayout> layout =
            project::LayOutRows(RegistersOf(*rows), *described);
        for (std::size_t i = 0; i < rows->size(); ++i) {
            (*rows)[i].value = layout[i].description;
            (*rows)[i].partOfRow = layout[i].partOfRow;
        }
    }
}

LiveMap LiveMapOf(const project::Configuration& config, const project::ValuesRead& values) {
    LiveMap map;
    config.parGenFile.ThrowIfRefused();
    if (const auto& parGen = config.communication) {
        // A Device_Type that names no generation is read as generation 0, which reads holding
        // registers only; the configuration check reports the Device_Type.
        const int generation = project::DeviceGeneration(config.communication).value_or(0);
        const auto flag = [&](const char* key) { return parGen->Text(key).value_or("") == "1"; };
        map.readKind = generation == 1 && flag("TCP_En_Read_With_InpRegs") ? RegisterKind::Input
                                                                           : RegisterKind::Holding;
        map.writeReadable = generation != 1 && flag("TCP_En_Read_WriteRegs");
        map.host = HostOf(*parGen);
        map.port = parGen->Text("TCP_PORT").value_or(map.port);
    }
    const project::ByteBounds bounds = project::ByteBoundsOf(config);
    map.inputBytes = bounds.in;
    map.outputBytes = bounds.out;
    config.sdoFile.ThrowIfRefused();
    if (config.registerMap) {
        const project::SdoMap saved = config.MapCells();
        map.read = Rows(saved.in);
        map.write = Rows(saved.out);
    }
    values.file.ThrowIfRefused();
    map.SetValues(values.values);
    return map;
}

}  // namespace tessel::modbus
