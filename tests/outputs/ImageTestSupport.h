#pragma once
// Project folders and hex byte strings for the image tests.
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace tessel::outputs::testing {

// "48 E8 01 00" as bytes.
inline std::vector<std::uint8_t> Hex(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    std::istringstream in(text);
    std::string item;
    while (in >> item) bytes.push_back(static_cast<std::uint8_t>(std::stoul(item, nullptr, 16)));
    return bytes;
}

// A configuration folder with the two project files, either of them left out when not given.
struct Project {
    tessel::testing::TempDir dir;
    Project(const std::optional<std::string>& parGen, const std::optional<std::string>& sdo) {
        if (parGen) dir.Write("ParGen.xml", *parGen);
        if (sdo) dir.Write("sdo.xml", *sdo);
    }
    std::filesystem::path ParGen() const { return dir / "ParGen.xml"; }
    std::filesystem::path Sdo() const { return dir / "sdo.xml"; }
};

// A ParGen.xml as the communication dialog writes it with its defaults, with some elements
// replaced (name, text) or dropped (text nullopt).
inline std::string ParGenXml(
    const std::vector<std::pair<std::string, std::optional<std::string>>>& changes = {}) {
    std::vector<std::pair<std::string, std::optional<std::string>>> keys = {
        {"Device_Type", "0"},
        {"TCP_IP_1", "192"},
        {"TCP_IP_2", "168"},
        {"TCP_IP_3", "0"},
        {"TCP_IP_4", "5"},
        {"TCP_SM_1", "255"},
        {"TCP_SM_2", "255"},
        {"TCP_SM_3", "255"},
        {"TCP_SM_4", "0"},
        {"TCP_GA_1", "192"},
        {"TCP_GA_2", "168"},
        {"TCP_GA_3", "0"},
        {"TCP_GA_4", "1"},
        {"TCP_EN_GAT", "0"},
        {"TCP_PORT", "502"},
        {"TCP_En_Read_WriteRegs", "0"},
        {"TCP_En_Read_With_InpRegs", "0"},
        {"Profi_ID", "1"},
        {"Profi_Baud", "10"},
        {"Profi_NB_IN", "244"},
        {"Profi_NB_OUT", "244"},
    };
    for (const auto& [name, text] : changes) {
        for (auto& key : keys) {
            if (key.first == name) key.second = text;
        }
    }
    std::string xml = "<GeneralParameter>";
    for (const auto& [name, text] : keys) {
        if (text) xml += "<" + name + ">" + *text + "</" + name + ">";
    }
    return xml + "</GeneralParameter><!--SW_VERSION = 2.005-->";
}

// A row element with the attributes given as name="value" pairs already formatted.
inline std::string Row(const std::string& attributes) {
    return "<row " + attributes + "/>";
}

inline std::string SdoXml(const std::string& inRows, const std::string& outRows) {
    return "<COBID><ProfiBUS_IN>" + inRows + "</ProfiBUS_IN><ProfiBUS_OUT>" + outRows +
           "</ProfiBUS_OUT></COBID><!--SW_VERSION = 2.005-->";
}

}  // namespace tessel::outputs::testing
