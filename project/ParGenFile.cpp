// ParGen.xml, the communication parameters of a configuration: its texts, reader and writer.
#include "project/ParGenFile.h"

#include <stdexcept>
#include <utility>

#include <pugixml.hpp>

#include "platform/AtomicFile.h"
#include "platform/IntConv.h"
#include "platform/XmlRules.h"

namespace tessel::project {
namespace {

// Holds the communication parameters as an array of optional texts and converts them to and from
// XML. The slot in elements_ and the entry in kParGenElements with the same index belong together;
// IndexOf finds that index for a name, and Find and At reach the slot through it. Saving runs from
// ParGenFields through FromFields and CommunicationXml to the atomic write, while ReadParGen fills
// the slots from the loaded document.
constexpr const char* kVersionComment = "SW_VERSION = 2.005";
constexpr const char* kRoot = "GeneralParameter";

// Position of the element in file order; kParGenElements.size() when it is not one of them.
std::size_t IndexOf(std::string_view key) {
    std::size_t i = 0;
    while (i < kParGenElements.size() && key != kParGenElements[i].name) ++i;
    return i;
}

// Builds the whole document: the root with its present elements in file order, the comment after
// it.
void BuildParGenDocument(pugi::xml_document& doc, const CommunicationParameters& parameters) {
    doc.reset();
    pugi::xml_node root = doc.append_child(kRoot);
    for (const ParGenElement& element : kParGenElements) {
        // Tests for presence, not content: an empty text still writes its element, and only an
        // absent one is skipped.
        if (const auto text = parameters.Text(element.name)) {
            root.append_child(element.name).text().set(text->c_str());
        }
    }
    doc.append_child(pugi::node_comment).set_value(kVersionComment);
}

}  // namespace

CommunicationParameters CommunicationParameters::FromFields(const ParGenFields& fields) {
    CommunicationParameters parameters;
    for (const ParGenElement& element : kParGenElements) {
        parameters.Set(element.name, fields.*element.field);
    }
    return parameters;
}

// The lenient lookup: an unknown key gives nullptr, which Text, IntOr and Line turn into no text,
// the fallback and 0. Set and Remove use At, which throws instead.
const CommunicationParameters::Element* CommunicationParameters::Find(std::string_view key) const {
    const std::size_t i = IndexOf(key);
    return i < elements_.size() ? &elements_[i] : nullptr;
}

CommunicationParameters::Element& CommunicationParameters::At(std::string_view key) {
    const std::size_t i = IndexOf(key);
    if (i == elements_.size()) {
        throw std::invalid_argument("ParGen.xml has no element " + std::string(key) + ".");
    }
    return elements_[i];
}

std::optional<std::string> CommunicationParameters::Text(std::string_view key) const {
    const Element* element = Find(key);
    return element ? element->text : std::nullopt;
}

std::int32_t CommunicationParameters::IntOr(std::string_view key, std::int32_t fallback) const {
    const Element* element = Find(key);
    return element && element->text ? platform::ParseIntOr(*element->text, fallback) : fallback;
}

int CommunicationParameters::Line(std::string_view key) const {
    const Element* element = Find(key);
    return element && element->text ? element->line : 0;
}

void CommunicationParameters::Set(std::string_view key, std::string text, int line) {
    // Replaces text and line together, so a new text does not keep the line of the one before it.
    At(key) = Element{std::move(text), line};
}

void CommunicationParameters::Remove(std::string_view key) {
    At(key) = Element{};
}

bool CommunicationParameters::operator==(const CommunicationParameters& other) const {
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        // Compares the optionals themselves, so an absent element differs from an empty one, just
        // as the files written from them do.
        if (elements_[i].text != other.elements_[i].text) return false;
    }
    return true;
}

std::string CommunicationXml(const CommunicationParameters& parameters) {
    pugi::xml_document doc;
    BuildParGenDocument(doc, parameters);
    return platform::XmlToString(doc);
}

std::string ParGenToXml(const ParGenFields& fields) {
    return CommunicationXml(CommunicationParameters::FromFields(fields));
}

void WriteParGen(const std::filesystem::path& file, const ParGenFields& fields) {
    platform::WriteFileAtomic(file, ParGenToXml(fields));
}

CommunicationParameters ReadParGen(const std::filesystem::path& file) {
    pugi::xml_document doc;
    // A value typed as blanks (a gateway octet, say) reads back as written, so saving the
    // dialog again gives the same file.
    const platform::XmlLines lines =
        platform::LoadXmlFile(doc, file, platform::BlankText::KeepAsElementText);
    const pugi::xml_node root = platform::DocumentRoot(doc);
    // Has to run before the loop below: Set overwrites, so the second of two equal elements would
    // silently win.
    platform::RefuseKeysTwice(
        root, [](std::string_view name) { return IndexOf(name) < kParGenElements.size(); }, lines);
    CommunicationParameters parameters;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const std::string_view name = child.name();
        // Set throws on a name outside the table, so other elements are passed over here; they do
        // not come back when the parameters are written.
        if (IndexOf(name) == kParGenElements.size()) continue;
        // An empty element is set to an empty text, which keeps it apart from one that is absent.
        parameters.Set(name, child.text().get(), lines.LineOf(child));
    }
    return parameters;
}

}  // namespace tessel::project
