// Lanflash.xml, the job file that the maker's Ethernet updater reads.
#include "device_update/LanflashFile.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

#include "device_update/FirmwareImage.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/XmlRules.h"

namespace tessel {
namespace {

using Field = std::pair<const char*, std::string>;

void AddFields(pugi::xml_node parent, std::initializer_list<Field> fields) {
    for (const auto& [name, text] : fields) {
        pugi::xml_node element = parent.append_child(name);
        // An empty text still gives the element, only without a text node below it, so the field
        // is present in the file but empty.
        if (!text.empty()) element.text().set(text.c_str());
    }
}

std::string ProtectionText(std::uint8_t byte) {
    // Room for "0x", two hex digits and the closing null. A byte fits exactly, 10 giving "0x0A"; a
    // wider parameter type could be cut off by snprintf.
    char text[5];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

// make_preferred changes the path it is called on, so it works on a copy. On Windows it turns
// forward slashes into backslashes; elsewhere the path stays as it is.
std::string NativePath(const std::filesystem::path& path) {
    return platform::PathToUtf8(std::filesystem::path(path).make_preferred());
}

// Fields every operation starts with: no protection, no jump before, the boot ports, no erase.
void AddOperationHead(pugi::xml_node op) {
    // The two ports repeat Boot_Port and Boot_Port_Sec of the root element, so a change to either
    // has to be made in both places.
    AddFields(op, {{"Ope_Protection_Enabled", ""},
                   {"Ope_GoToBoot_Before", "0"},
                   {"Ope_GoToApp_Before", "0"},
                   {"Ope_IP_Address", ""},
                   {"Ope_Port", "2008"},
                   {"Ope_Port_Sec", "2007"},
                   {"Ope_Erase_Memory", "0"}});
}

void AddFirmwareOperation(pugi::xml_node operations, const LanflashParams& p) {
    pugi::xml_node op = operations.append_child("Operation");
    // Elements are appended in the order of the calls, so the head has to be added before the
    // fields particular to this operation.
    AddOperationHead(op);
    AddFields(op, {{"Ope_FileName", NativePath(p.masterDir / kEthernetFirmwareImage)},
                   {"Ope_Start_Address", "0x8000"},
                   {"Ope_Memory_Type", "0"},
                   {"Ope_Bank_Type", "1"},
                   {"Ope_Read_Back", p.options.readFirmware ? "1" : "0"},
                   {"Ope_Write_CSS", "1"},
                   {"Ope_Address_CSS", "0x78100"},
                   {"Ope_Command_CSS", "0x0B"},
                   // The configuration, when it follows, is the last operation.
                   {"Ope_GoToApp_After", p.options.configuration ? "0" : "1"}});
}

// This operation has no successor, so its Ope_GoToApp_After is fixed at "1". With both parts
// ticked the firmware gets "0" and this one "1"; with the firmware alone, that one gets "1".
void AddConfigurationOperation(pugi::xml_node operations, const LanflashParams& p) {
    pugi::xml_node op = operations.append_child("Operation");
    AddOperationHead(op);
    AddFields(op, {{"Ope_FileName", NativePath(p.activeConfDir / "bin" / "bank.bin")},
                   {"Ope_Start_Address", "0x68000"},
                   {"Ope_Memory_Type", "0"},
                   {"Ope_Bank_Type", "2"},
                   {"Ope_Read_Back", p.options.readConfiguration ? "1" : "0"},
                   {"Ope_Write_CSS", "0"},
                   {"Ope_Address_CSS", "0x50100"},
                   {"Ope_Command_CSS", "0x0B"},
                   {"Ope_Write_Internal_Data", "0"},
                   {"Ope_WID_Address", "0x78200"},
                   {"Ope_WID_Command", "0x0B"},
                   {"Ope_WID_Data", "0x00, 0x00, 0x00, 0x01"},
                   {"Ope_GoToApp_After", "1"}});
}

}  // namespace

void BuildLanflashXml(pugi::xml_document& doc, const LanflashParams& params) {
    doc.reset();
    pugi::xml_node root = doc.append_child("Lanflash");
    AddFields(root, {{"Version", "1000"},
                     {"Title", "Norvane - CX4810 Ethernet Update"},
                     {"IP_Address_Dev", params.ipAddress},
                     {"Application_Port", "10000"},
                     {"Boot_Port", "2008"},
                     {"Boot_Port_Sec", "2007"},
                     {"Address_Protection", "0x78000"}});
    AddFields(root.append_child("Protections"),
              {{"Protection", ProtectionText(params.acceptedProtection)}});
    pugi::xml_node operations = root.append_child("Operations");
    // The firmware has to come first, because its Ope_GoToApp_After counts on the configuration
    // following it. With neither part ticked, Operations stays in the file as an empty element.
    if (params.options.firmware) AddFirmwareOperation(operations, params);
    if (params.options.configuration) AddConfigurationOperation(operations, params);
}

void SaveLanflashXml(const std::filesystem::path& appDir, const LanflashParams& params) {
    pugi::xml_document doc;
    // The whole tree is complete in memory before the file is touched.
    BuildLanflashXml(doc, params);
    platform::SaveXmlAtomic(doc, appDir / "Lanflash.xml");
}

}  // namespace tessel
