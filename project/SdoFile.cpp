// sdo.xml, the register map of a configuration: its rows, reader and writer.
#include "project/SdoFile.h"

#include <algorithm>

#include <pugixml.hpp>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/XmlRules.h"

namespace tessel::project {
namespace {

// Converts the register map between sdo.xml and two forms in memory: sections that mirror the
// file, and plain cell texts for the tables. Reading goes from the XML document to sections and
// then to cells; writing takes the same path backwards and ends in an atomic file write. The
// sections tell a missing attribute from an empty one and carry line numbers and row totals, while
// the cells know only texts. Row limits apply at several steps, so the totals travel beside the
// rows to show when some were left out.
constexpr const char* kVersionComment = "SW_VERSION = 2.005";
constexpr const char* kSectionIn = "ProfiBUS_IN";
constexpr const char* kSectionOut = "ProfiBUS_OUT";

// The attributes of a row element, in the order they are written.
constexpr std::optional<std::string> RegisterRowAttributes::*kAttributes[] = {
    &RegisterRowAttributes::Address, &RegisterRowAttributes::Add_Profi_Hi,
    &RegisterRowAttributes::Add_Profi_Lo, &RegisterRowAttributes::Mnemonic};
// Runs parallel to kAttributes: the reader and the writer use one index for both lists, so they
// must keep the same order and length.
constexpr const char* kAttributeNames[] = {"Address", "Add_Profi_Hi", "Add_Profi_Lo", "Mnemonic"};

void AppendSection(pugi::xml_node root, const char* name, const RegisterSection& section) {
    pugi::xml_node element = root.append_child(name);
    // Rows beyond kTableRows are not written, even when the section holds more.
    const std::size_t count = std::min(section.rows.size(), kTableRows);
    for (std::size_t i = 0; i < count; ++i) {
        pugi::xml_node row = element.append_child("row");
        for (std::size_t a = 0; a < std::size(kAttributes); ++a) {
            // A missing attribute stays missing in the file, while an empty text is written as an
            // empty attribute.
            if (const auto& text = section.rows[i].*kAttributes[a]) {
                row.append_attribute(kAttributeNames[a]).set_value(text->c_str());
            }
        }
    }
}

void BuildSdoDocument(pugi::xml_document& doc, const RegisterMapSections& map) {
    // Drops whatever the document held, so that the result has one root element.
    doc.reset();
    pugi::xml_node root = doc.append_child("COBID");
    AppendSection(root, kSectionIn, map.in);
    AppendSection(root, kSectionOut, map.out);
    // Appended to the document, not to the root, so the comment follows the closing tag of COBID.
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

pugi::xml_node RequireSection(pugi::xml_node root, const char* name,
                              const std::filesystem::path& file) {
    pugi::xml_node section = FindSection(root, name);
    // FindSection returns a null node when nothing matches, and such a node tests as false.
    if (!section) throw SdoError(file, name);
    return section;
}

// Walks the section by position: every child node is a row, whatever its kind or name.
RegisterSection ReadSection(pugi::xml_node element, const platform::XmlLines& lines) {
    RegisterSection section;
    section.line = lines.LineOf(element);
    for (pugi::xml_node node = element.first_child(); node; node = node.next_sibling()) {
        // Counted before the limit is tested, and the loop goes on past the limit, so total is the
        // number of rows in the file and not the number kept.
        ++section.total;
        if (section.rows.size() >= kMaxRowsKept) continue;
        RegisterRowAttributes& row = section.rows.emplace_back();
        for (std::size_t a = 0; a < std::size(kAttributes); ++a) {
            // A node with none of the attributes still makes a row, with all four unset, so the
            // rows after it keep their positions.
            if (const pugi::xml_attribute attribute = node.attribute(kAttributeNames[a])) {
                row.*kAttributes[a] = attribute.value();
            }
        }
        row.line = lines.LineOf(node);
    }
    return section;
}

RegisterSection SectionFromCells(const std::vector<SdoRow>& rows) {
    RegisterSection section;
    for (const SdoRow& row : rows) section.rows.push_back(RegisterRowAttributes::FromCells(row));
    section.total = rows.size();
    return section;
}

// Caps the number of rows copied. The section's own total is not changed, so the caller can still
// see how many there were.
std::vector<SdoRow> CellsOf(const RegisterSection& section, std::size_t maxRows) {
    std::vector<SdoRow> cells;
    const std::size_t count = std::min(section.rows.size(), maxRows);
    cells.reserve(count);
    for (std::size_t i = 0; i < count; ++i) cells.push_back(section.rows[i].Cells());
    return cells;
}

}  // namespace

// The base class is built before the members, so the section name is read for the message before
// it is moved into section_.
SdoError::SdoError(const std::filesystem::path& file, std::string section)
    : std::runtime_error("The file \"" + platform::ShownPath(file) + "\" has no " + section +
                         " section. Correct it with a text editor."),
      file_(file),
      section_(std::move(section)) {}

RegisterRowAttributes RegisterRowAttributes::FromCells(const SdoRow& cells) {
    return {cells.Address, cells.Add_Profi_Hi, cells.Add_Profi_Lo, cells.Mnemonic, 0};
}

// A missing attribute becomes an empty text. The difference is lost here: going back through
// FromCells gives an attribute that is present and empty.
SdoRow RegisterRowAttributes::Cells() const {
    return {Address.value_or(""), Add_Profi_Hi.value_or(""), Add_Profi_Lo.value_or(""),
            Mnemonic.value_or("")};
}

// The line number is left out on purpose of comparing content: a row that only moved within the
// file is still equal. A missing attribute does not equal an empty one.
bool RegisterRowAttributes::operator==(const RegisterRowAttributes& other) const {
    return Address == other.Address && Add_Profi_Hi == other.Add_Profi_Hi &&
           Add_Profi_Lo == other.Add_Profi_Lo && Mnemonic == other.Mnemonic;
}

RegisterMapSections RegisterMapSections::FromCells(const SdoMap& map) {
    return {SectionFromCells(map.in), SectionFromCells(map.out)};
}

SdoMap RegisterMapSections::Cells(std::size_t maxRowsPerSection) const {
    // The totals come from the sections, not from the copied rows. With a limit of 2 and a section
    // of 5 rows, the map holds 2 rows and a total of 5.
    return {CellsOf(in, maxRowsPerSection), CellsOf(out, maxRowsPerSection), in.total, out.total};
}

std::string RegisterMapXml(const RegisterMapSections& map) {
    pugi::xml_document doc;
    BuildSdoDocument(doc, map);
    return platform::XmlToString(doc);
}

std::string SdoToXml(const SdoMap& map) {
    return RegisterMapXml(RegisterMapSections::FromCells(map));
}

void WriteSdo(const std::filesystem::path& file, const SdoMap& map) {
    // The whole text is built before the write begins, so a failure while building it leaves the
    // file untouched.
    platform::WriteFileAtomic(file, SdoToXml(map));
}

RegisterMapSections ReadSdoSections(const std::filesystem::path& file) {
    // The nodes below are handles into this document, so it must live until both sections are
    // read. ReadSection copies the texts, and the result does not depend on it.
    pugi::xml_document doc;
    const platform::XmlLines lines = platform::LoadXmlFile(doc, file);
    const pugi::xml_node root = platform::DocumentRoot(doc);
    // Comes before the lookup because FindSection stops at the first match, and a second section
    // of that name would go unnoticed.
    platform::RefuseKeysTwice(
        root, [](std::string_view name) { return name == kSectionIn || name == kSectionOut; },
        lines);
    // Both sections are looked up before anything is read, so a file without one of them gives
    // the error and no half-read map.
    const pugi::xml_node in = RequireSection(root, kSectionIn, file);
    const pugi::xml_node out = RequireSection(root, kSectionOut, file);
    return {ReadSection(in, lines), ReadSection(out, lines)};
}

SdoMap ReadSdo(const std::filesystem::path& file, std::size_t maxRowsPerSection) {
    return ReadSdoSections(file).Cells(maxRowsPerSection);
}

}  // namespace tessel::project
