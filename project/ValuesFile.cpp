// values.xml, the value descriptions of a configuration's map rows: reader and writer.
#include "project/ValuesFile.h"

#include <algorithm>
#include <set>
#include <system_error>

#include <pugixml.hpp>

#include "platform/AtomicFile.h"
#include "platform/IntConv.h"
#include "platform/Paths.h"
#include "platform/XmlRules.h"

namespace tessel::project {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRoot = "Values";
constexpr const char* kVersion = "1";
constexpr const char* kEntry = "Value";
constexpr std::pair<const char*, TableValues ValueTable::*> kSections[] = {
    {"Read", &ValueTable::read}, {"Write", &ValueTable::write}};

void AppendSection(pugi::xml_node root, const char* name, const TableValues& values) {
    pugi::xml_node section = root.append_child(name);
    for (const auto& [reg, description] : values) {
        if (description.IsDefault()) continue;
        pugi::xml_node entry = section.append_child(kEntry);
        entry.append_attribute("Register").set_value(std::to_string(reg).c_str());
        entry.append_attribute("Type").set_value(ValueTypeText(description.type).c_str());
        entry.append_attribute("Scale").set_value(DecimalText(description.scale).c_str());
        entry.append_attribute("Offset").set_value(DecimalText(description.offset).c_str());
        entry.append_attribute("Unit").set_value(description.unit.c_str());
        entry.append_attribute("Note").set_value(description.note.c_str());
    }
}

std::string FaultText(DescriptionFault fault, const DescriptionCells& cells) {
    switch (fault) {
        case DescriptionFault::UnknownType:
            return "Type \"" + cells.type + "\" is not a value type";
        case DescriptionFault::ScaleNotNumber:
            return "Scale \"" + cells.scale + "\" is not a number";
        case DescriptionFault::ScaleZero:
            return "Scale must not be 0";
        case DescriptionFault::OffsetNotNumber:
            return "Offset \"" + cells.offset + "\" is not a number";
        case DescriptionFault::ScaledRawBits:
            return "Type " + cells.type + " takes no scale and no offset";
        case DescriptionFault::NoSecondRegister:
            return "Type " + cells.type + " needs register 65536, which does not exist";
        case DescriptionFault::ControlCharacter:
            return "Unit or Note holds a control character";
        case DescriptionFault::None:
            break;
    }
    return {};
}

class SectionReader {
  public:
    SectionReader(const fs::path& file, const platform::XmlLines& lines)
        : file_(file), lines_(lines) {}

    TableValues Read(pugi::xml_node section) const {
        TableValues values;
        std::set<std::uint16_t> named;
        for (pugi::xml_node entry = section.first_child(); entry; entry = entry.next_sibling()) {
            if (entry.type() != pugi::node_element) continue;
            if (std::string_view(entry.name()) != kEntry)
                Refuse(entry, "<" + std::string(entry.name()) + "> is not a Value element");
            const auto [reg, description] = ReadEntry(entry);
            if (!named.insert(reg).second)
                Refuse(entry, "register " + std::to_string(reg) + " has a second Value");
            // A register described as the default is as one not described (the writer leaves it
            // out).
            if (!description.IsDefault()) values.emplace(reg, description);
        }
        return values;
    }

  private:
    std::pair<std::uint16_t, ValueDescription> ReadEntry(pugi::xml_node entry) const {
        const pugi::xml_attribute registerText = entry.attribute("Register");
        const auto reg = platform::ParseInt(registerText.value());
        if (!registerText || !reg || *reg < 0 || *reg > 65535)
            Refuse(entry, "Register \"" + std::string(registerText.value()) +
                              "\" is not a register address (0 to 65535)");
        const DescriptionCells cells{
            entry.attribute("Type").value(), entry.attribute("Scale").value(),
            entry.attribute("Offset").value(), entry.attribute("Unit").value(),
            entry.attribute("Note").value()};
        const auto address = static_cast<std::uint16_t>(*reg);
        const CheckedDescription checked = CheckDescription(cells, address);
        if (!checked.description) Refuse(entry, FaultText(checked.fault, cells));
        return {address, *checked.description};
    }

    [[noreturn]] void Refuse(pugi::xml_node at, const std::string& what) const {
        throw ValuesFileError("The file \"" + platform::ShownPath(file_) + "\", line " +
                              std::to_string(lines_.LineOf(at)) + ": " + what + ".");
    }

    const fs::path& file_;
    const platform::XmlLines& lines_;
};

}  // namespace

std::string ValuesXml(const ValueTable& values) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(kRoot);
    root.append_attribute("Version").set_value(kVersion);
    for (const auto& [name, section] : kSections) AppendSection(root, name, values.*section);
    return platform::XmlToString(doc);
}

ValueTable ReadValuesFile(const fs::path& file) {
    pugi::xml_document doc;
    const platform::XmlLines lines = platform::LoadXmlFile(doc, file);
    const pugi::xml_node root = platform::DocumentRoot(doc);
    if (root.type() != pugi::node_element || std::string_view(root.name()) != kRoot) {
        throw ValuesFileError("The file \"" + platform::ShownPath(file) +
                              "\" is not a values file: it does not start with <Values>.");
    }
    const SectionReader reader(file, lines);
    ValueTable values;
    for (const auto& [name, section] : kSections) values.*section = reader.Read(root.child(name));
    return values;
}

ValuesRead ReadValues(const fs::path& folder) {
    ValuesRead read;
    read.file.path = folder / kValuesFileName;
    // A link loop or a refused permission is a file that is there, not a missing one.
    read.present = true;
    try {
        read.values = ReadValuesFile(read.file.path);
    } catch (const platform::InputFileError& e) {
        NoteFault(read.file, e);
        read.present = !read.file.Missing();
    } catch (const platform::XmlError& e) {
        NoteFault(read.file, e);
    } catch (const ValuesFileError& e) {
        read.file.fault = FileFault::ValueRefused;
        read.file.message = e.what();
    }
    return read;
}

void WriteValues(const fs::path& folder, const ValueTable& values) {
    const fs::path file = folder / kValuesFileName;
    const bool anyDescription =
        std::any_of(std::begin(kSections), std::end(kSections), [&](const auto& section) {
            const TableValues& table = values.*section.second;
            return std::any_of(table.begin(), table.end(),
                               [](const auto& entry) { return !entry.second.IsDefault(); });
        });
    std::error_code ec;
    if (!anyDescription && !fs::exists(file, ec) && !fs::is_symlink(file, ec)) return;
    platform::WriteFileAtomic(file, ValuesXml(values));
}

}  // namespace tessel::project
