// sdo.xml, the register map of a configuration: reader and writer.
#include "project/SdoFile.h"

#include <algorithm>

#include <pugixml.hpp>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/XmlRules.h"

namespace tessel::project {
namespace {

constexpr const char* kVersionComment = "SW_VERSION = 2.005";
constexpr const char* kSectionIn = "ProfiBUS_IN";
constexpr const char* kSectionOut = "ProfiBUS_OUT";

void AppendSection(pugi::xml_node root, const char* name, const std::vector<SdoRow>& rows) {
    pugi::xml_node section = root.append_child(name);
    const std::size_t count = std::min(rows.size(), kTableRows);
    for (std::size_t i = 0; i < count; ++i) {
        const SdoRow& r = rows[i];
        pugi::xml_node row = section.append_child("row");
        // Every attribute is written, even with an empty value, in this order.
        row.append_attribute("Address").set_value(r.Address.c_str());
        row.append_attribute("Add_Profi_Hi").set_value(r.Add_Profi_Hi.c_str());
        row.append_attribute("Add_Profi_Lo").set_value(r.Add_Profi_Lo.c_str());
        row.append_attribute("Mnemonic").set_value(r.Mnemonic.c_str());
    }
}

void BuildSdoDocument(pugi::xml_document& doc, const SdoMap& map) {
    doc.reset();
    pugi::xml_node root = doc.append_child("COBID");
    AppendSection(root, kSectionIn, map.in);
    AppendSection(root, kSectionOut, map.out);
    doc.append_child(pugi::node_comment).set_value(kVersionComment);
}

// The first child element of that exact name (a processing instruction of the same name does not
// count as a section).
pugi::xml_node FindSection(pugi::xml_node root, const char* name) {
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && std::string_view(child.name()) == name) {
            return child;
        }
    }
    return {};
}

// Walks the section by position: every child node is a row, whatever its kind or name.
void ReadSection(pugi::xml_node section, std::size_t maxRows, std::vector<SdoRow>& rows,
                 std::size_t& total) {
    rows.clear();
    total = 0;
    for (pugi::xml_node node = section.first_child(); node; node = node.next_sibling()) {
        ++total;
        if (rows.size() >= maxRows) continue;
        rows.push_back({node.attribute("Address").value(), node.attribute("Add_Profi_Hi").value(),
                        node.attribute("Add_Profi_Lo").value(),
                        node.attribute("Mnemonic").value()});
    }
}

pugi::xml_node RequireSection(pugi::xml_node root, const char* name,
                              const std::filesystem::path& file) {
    pugi::xml_node section = FindSection(root, name);
    if (!section) {
        throw SdoError("The file \"" + platform::PathToUtf8(file) + "\" has no " + name +
                       " section.");
    }
    return section;
}

}  // namespace

std::string SdoToXml(const SdoMap& map) {
    pugi::xml_document doc;
    BuildSdoDocument(doc, map);
    return platform::XmlToString(doc);
}

void WriteSdo(const std::filesystem::path& file, const SdoMap& map) {
    pugi::xml_document doc;
    BuildSdoDocument(doc, map);
    platform::SaveXmlAtomic(doc, file);
}

SdoMap ReadSdo(const std::filesystem::path& file, std::size_t maxRowsPerSection) {
    pugi::xml_document doc;
    platform::LoadXmlFile(doc, file);
    const pugi::xml_node root = platform::DocumentRoot(doc);
    // Both sections are looked up before anything is read, so a file without one of them gives
    // the error and no half-read map.
    const pugi::xml_node in = RequireSection(root, kSectionIn, file);
    const pugi::xml_node out = RequireSection(root, kSectionOut, file);
    SdoMap map;
    ReadSection(in, maxRowsPerSection, map.in, map.inTotal);
    ReadSection(out, maxRowsPerSection, map.out, map.outTotal);
    return map;
}

}  // namespace tessel::project
