// How every XML file is read and written: pugixml with the configurator's rules.
#include "platform/XmlRules.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/AtomicFile.h"
#include "platform/InputFile.h"
#include "platform/Paths.h"

namespace tessel::platform {
namespace {

// Parses XML text into a pugixml tree, refuses what the parser tolerates but the program does not,
// and turns trees back into text. Loading runs in a fixed order: parse, index the line breaks in
// an XmlLines, then walk the tree for a second root, control characters and repeated attributes.
// Each refusal fills an XmlProblem and throws it as an XmlError, whose message is built from that
// problem. A failed load leaves the document empty, so a caller never sees half a tree. Repeated
// key elements are not part of loading: a caller that knows its keys passes the returned XmlLines
// to RefuseKeysTwice.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration |
                                   pugi::parse_comments | pugi::parse_doctype | pugi::parse_pi;

// Line and column (from 1) of a byte offset, for the error message.
std::pair<int, int> LineAndColumn(const std::string& text, std::ptrdiff_t offset) {
    int line = 1, column = 1;
    // The offset is clamped to 0 through the text's size, so a negative or too large one cannot
    // index outside the text.
    const auto end = std::min<std::size_t>(
        static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0)), text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

}  // namespace

// The base class is initialised before the member, so the message is built from the problem before
// its strings are moved away.
XmlError::XmlError(XmlProblem problem)
    : std::runtime_error(DescribeXmlProblem(problem)), problem_(std::move(problem)) {}

std::string ControlCodeText(unsigned code) {
    // Sixteen bytes hold "0x", the eight hex digits of a 32-bit value and the closing zero. Code 1
    // is padded to "0x01"; 0xFFFF keeps its four digits.
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", code);
    return text;
}

std::string DescribeXmlProblem(const XmlProblem& p) {
    const std::string file = "The file \"" + p.file + "\" ";
    const std::string onLine = p.line > 0 ? " on line " + std::to_string(p.line) : "";
    const std::string edit = " with a text editor.";
    switch (p.fault) {
        case XmlFault::NotWellFormed:
            return file + "is not well-formed XML: " + p.detail + " (line " +
                   std::to_string(p.line) + ", column " + std::to_string(p.column) +
                   "). Correct it" + edit;
        case XmlFault::SecondRoot:
            return file + "has a second root element <" + p.name + ">" + onLine +
                   ", where an XML file has one, and what belongs to the file cannot be told. "
                   "Remove the second one" +
                   edit;
        case XmlFault::ElementTwice:
            return file + "holds <" + p.name + "> twice, on lines " + std::to_string(p.firstLine) +
                   " and " + std::to_string(p.line) +
                   ", and which of them counts cannot be told. Remove one of them" + edit;
        case XmlFault::AttributeTwice:
            return file + "holds the attribute " + p.name + " twice in <" + p.element + ">" +
                   onLine + ", and which of them counts cannot be told. Remove one of them" + edit;
        case XmlFault::ControlCharacter: {
            const std::string where =
                p.name.empty() ? "in <" + p.element + ">"
                               : "in the attribute " + p.name + " of <" + p.element + ">";
            return file + "holds a control character (" + ControlCodeText(p.code) + ") " + where +
                   onLine + ", which no text of the file may hold. Remove it" + edit;
        }
    }
    // Every enumerator returns inside the switch; only a value outside the enumeration gets here.
    return file + "is refused.";
}

namespace {

[[noreturn]] void Refuse(XmlProblem problem) {
    throw XmlError(std::move(problem));
}

// A problem of `fault` at the node.
XmlProblem ProblemAt(XmlFault fault, const XmlLines& lines, pugi::xml_node node) {
    // Sets only what the faults found in a parsed tree have in common; the caller adds the names
    // or the code before it throws.
    XmlProblem problem;
    problem.fault = fault;
    problem.file = lines.FileName();
    problem.line = lines.LineOf(node);
    return problem;
}

// The character at `at` of UTF-8 text that FirstCharXmlCannotHold found: a control code, or
// U+FFFE or U+FFFF.
unsigned CodeAt(std::string_view utf8, std::size_t at) {
    const auto c = static_cast<unsigned char>(utf8[at]);
    if (c < 0x80) return c;
    // A non-ASCII hit begins with EF BF, so the third byte alone decides: BE is U+FFFE, BF is
    // U+FFFF. Reading at + 2 stays in range because FirstCharXmlCannotHold checked the size before
    // reporting the position.
    return utf8[at + 2] == '\xBE' ? 0xFFFEu : 0xFFFFu;
}

// The element a node stands in: itself, or its parent for a text.
std::string ElementName(pugi::xml_node node) {
    if (node.type() == pugi::node_element) return node.name();
    const pugi::xml_node parent = node.parent();
    // A comment or instruction at document level has the document as its parent, which is no
    // element, so the name stays empty.
    return parent.type() == pugi::node_element ? parent.name() : std::string();
}

void RefuseControlCharacter(std::string_view text, pugi::xml_node node, const char* attribute,
                            const XmlLines& lines) {
    const std::size_t at = FirstCharXmlCannotHold(text);
    if (at == std::string_view::npos) return;
    XmlProblem problem = ProblemAt(XmlFault::ControlCharacter, lines, node);
    problem.element = ElementName(node);
    // A null attribute means the node's own value. The name then stays empty, which is how
    // DescribeXmlProblem chooses between the element and the attribute wording.
    if (attribute) problem.name = attribute;
    problem.code = CodeAt(text, at);
    Refuse(std::move(problem));
}

void RefuseAttributeTwice(pugi::xml_node node, const XmlLines& lines) {
    std::vector<std::string_view> names;
    for (const pugi::xml_attribute a : node.attributes()) names.emplace_back(a.name());
    if (names.size() < 2) return;
    // Sorting brings equal names together, so one pass over neighbours finds a repeat: b, a, b
    // becomes a, b, b and reports b. If several names repeat, the first in sort order is reported,
    // not the first in the file.
    std::sort(names.begin(), names.end());
    const auto twice = std::adjacent_find(names.begin(), names.end());
    if (twice == names.end()) return;
    XmlProblem problem = ProblemAt(XmlFault::AttributeTwice, lines, node);
    problem.name = *twice;
    problem.element = node.name();
    Refuse(std::move(problem));
}

void CheckNode(pugi::xml_node node, const XmlLines& lines) {
    // An element has no value of its own here; its text is a child node and is checked when the
    // walk reaches that child.
    RefuseControlCharacter(node.value(), node, nullptr, lines);
    for (const pugi::xml_attribute a : node.attributes()) {
        RefuseControlCharacter(a.value(), node, a.name(), lines);
    }
    RefuseAttributeTwice(node, lines);
}

// What the parser lets through but no XML file may hold: a second root element, an attribute
// twice, a control character. Every node is visited without recursion, so deep nesting costs no
// stack.
void CheckDocument(const pugi::xml_document& doc, const XmlLines& lines) {
    int roots = 0;
    for (pugi::xml_node top = doc.first_child(); top; top = top.next_sibling()) {
        // The counter rises only for elements, since the type is tested first. Declarations,
        // comments and the doctype beside the root therefore do not count.
        if (top.type() != pugi::node_element || ++roots < 2) continue;
        XmlProblem problem = ProblemAt(XmlFault::SecondRoot, lines, top);
        problem.name = top.name();
        Refuse(std::move(problem));
    }
    // Depth first: down to the first child, else on to the next sibling, else up until an ancestor
    // has one. For <a><b/><c/></a> the order is a, b, c; from c the climb passes a and the
    // document, ends at the empty node and stops the loop.
    pugi::xml_node node = doc.first_child();
    while (node) {
        CheckNode(node, lines);
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling()) node = node.parent();
        if (node) node = node.next_sibling();
    }
}

}  // namespace

XmlLines LoadXmlText(pugi::xml_document& doc, const std::string& text, const std::string& name,
                     BlankText blanks) {
    doc.reset();
    // The extra option keeps blanks only where they are an element's sole content: <a>  </a> keeps
    // its two blanks, while indentation between elements is still dropped.
    const unsigned options =
        kParseOptions |
        (blanks == BlankText::KeepAsElementText ? pugi::parse_ws_pcdata_single : 0u);
    const pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(), options, pugi::encoding_auto);
    if (!result) {
        const auto [line, column] = LineAndColumn(text, result.offset);
        XmlProblem problem;
        problem.file = name;
        problem.line = line;
        problem.column = column;
        problem.detail = result.description();
        // The parser can leave the nodes it had built before the error, so they are discarded.
        doc.reset();
        Refuse(std::move(problem));
    }
    // The parser's detected encoding decides whether node offsets can be matched to this text.
    // XmlLines copies break offsets and the name, so it may outlive the text.
    XmlLines lines(text, result.encoding, name);
    try {
        CheckDocument(doc, lines);
    } catch (const XmlError&) {
        // The problem holds its own copies of the names, so emptying the tree does not harm the
        // error that is rethrown.
        doc.reset();
        throw;
    }
    return lines;
}

XmlLines LoadXmlFile(pugi::xml_document& doc, const std::filesystem::path& file, BlankText blanks) {
    return LoadXmlText(doc, ReadInputFile(file), ShownPath(file), blanks);
}

XmlLines::XmlLines(std::string_view text, pugi::xml_encoding encoding, std::string fileName)
    : known_(encoding == pugi::encoding_utf8), fileName_(std::move(fileName)) {
    if (!known_) return;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos;
         at = text.find('\n', at + 1)) {
        // Offsets are added in ascending order, which the binary search in LineOf depends on.
        lineBreaks_.push_back(at);
    }
}

int XmlLines::LineOf(pugi::xml_node node) const {
    // pugixml gives a negative offset for a node it cannot place in the parsed buffer, such as an
    // empty node or one added later.
    const std::ptrdiff_t offset = node.offset_debug();
    if (!known_ || offset < 0) return 0;
    const auto before =
        std::lower_bound(lineBreaks_.begin(), lineBreaks_.end(), static_cast<std::size_t>(offset));
    return static_cast<int>(before - lineBreaks_.begin()) + 1;
}

void RefuseKeysTwice(pugi::xml_node parent, const std::function<bool(std::string_view)>& isKey,
                     const XmlLines& lines) {
    // Keeps the node of each key's first occurrence, so that the message can give its line too.
    // Only direct children are compared; the same name deeper down is no repeat.
    std::vector<std::pair<std::string_view, pugi::xml_node>> seen;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || !isKey(child.name())) continue;
        const std::string_view name = child.name();
        const auto first =
            std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == name; });
        if (first == seen.end()) {
            seen.emplace_back(name, child);
            continue;
        }
        XmlProblem problem = ProblemAt(XmlFault::ElementTwice, lines, child);
        problem.name = name;
        problem.firstLine = lines.LineOf(first->second);
        Refuse(std::move(problem));
    }
}

std::size_t FirstCharXmlCannotHold(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Without the unsigned cast, bytes from 0x80 up could be negative and pass for control
        // codes.
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return i;
        // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
        if (c == 0xEF && utf8.substr(i + 1, 1) == "\xBF" && utf8.size() > i + 2 &&
            (utf8[i + 2] == '\xBE' || utf8[i + 2] == '\xBF'))
            return i;
    }
    return std::string_view::npos;
}

std::optional<std::string> ElementText(pugi::xml_node parent, const char* name) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        // Compared as whole names: a shorter name must not be read past its end.
        if (child.type() == pugi::node_element && std::string_view(child.name()) == name) {
            // An element without text gives an empty string, not an absent value, so callers can
            // tell <a/> from no <a>.
            return std::string(child.text().get());
        }
    }
    return std::nullopt;
}

std::string XmlToString(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

void SaveXmlAtomic(const pugi::xml_document& doc, const std::filesystem::path& file) {
    // The whole text is built in memory before the file is touched.
    WriteFileAtomic(file, XmlToString(doc));
}

}  // namespace tessel::platform
