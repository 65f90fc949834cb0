// How every XML file is read and written: pugixml with the configurator's rules.
#include "platform/XmlRules.h"

#include <algorithm>
#include <sstream>

#include "platform/AtomicFile.h"
#include "platform/InputFile.h"
#include "platform/Paths.h"

namespace tessel::platform {
namespace {

// parse_default alone would drop the declaration, comments, doctype and processing instructions.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration |
                                   pugi::parse_comments | pugi::parse_doctype | pugi::parse_pi;

// Line and column (from 1) of a byte offset, for the error message.
std::pair<int, int> LineAndColumn(const std::string& text, std::ptrdiff_t offset) {
    int line = 1, column = 1;
    // A negative offset counts as 0 and one past the end as the text's size, so the loop stays
    // inside the text.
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

pugi::xml_encoding LoadXmlText(pugi::xml_document& doc, const std::string& text,
                               const std::string& name, BlankText blanks) {
    doc.reset();
    // parse_ws_pcdata_single keeps blank text only where it is the sole content of its element, so
    // indentation between elements is still dropped.
    const unsigned options =
        kParseOptions |
        (blanks == BlankText::KeepAsElementText ? pugi::parse_ws_pcdata_single : 0u);
    const pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(), options, pugi::encoding_auto);
    if (!result) {
        const auto [line, column] = LineAndColumn(text, result.offset);
        std::ostringstream msg;
        msg << "The file \"" << name << "\" is not well-formed XML: " << result.description()
            << " (line " << line << ", column " << column << ").";
        // pugixml keeps the part of the tree it parsed before the error; the reset leaves the
        // caller an empty document instead.
        doc.reset();
        throw XmlError(msg.str());
    }
    return result.encoding;
}

XmlLines LoadXmlFile(pugi::xml_document& doc, const std::filesystem::path& file, BlankText blanks) {
    // load_buffer copies its input and XmlLines stores only offsets, so nothing handed back refers
    // to this local string.
    const std::string text = ReadInputFile(file);
    return XmlLines(text, LoadXmlText(doc, text, PathToUtf8(file), blanks));
}

XmlLines::XmlLines(std::string_view text, pugi::xml_encoding encoding)
    : known_(encoding == pugi::encoding_utf8) {
    if (!known_) return;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos;
         at = text.find('\n', at + 1)) {
        lineBreaks_.push_back(at);
    }
}

int XmlLines::LineOf(pugi::xml_node node) const {
    const std::ptrdiff_t offset = node.offset_debug();
    if (!known_ || offset < 0) return 0;
    const auto before =
        std::lower_bound(lineBreaks_.begin(), lineBreaks_.end(), static_cast<std::size_t>(offset));
    return static_cast<int>(before - lineBreaks_.begin()) + 1;
}

std::size_t FirstCharXmlCannotHold(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // The bytes of a multi-byte character are all 0x80 or above, so testing single bytes
        // against 0x20 finds only real control characters.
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
        if (child.type() == pugi::node_element &&
            std::char_traits<char>::compare(child.name(), name,
                                            std::char_traits<char>::length(name) + 1) == 0) {
            // An element that is present but empty gives an empty string here; only a missing one
            // gives no value.
            return std::string(child.text().get());
        }
    }
    return std::nullopt;
}

std::string XmlToString(const pugi::xml_document& doc) {
    std::ostringstream out;
    // Without format_no_declaration pugixml would put a declaration before a document that has
    // none of its own.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

void SaveXmlAtomic(const pugi::xml_document& doc, const std::filesystem::path& file) {
    WriteFileAtomic(file, XmlToString(doc));
}

}  // namespace tessel::platform
