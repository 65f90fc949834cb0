// How every XML file is read and written: pugixml with the configurator's rules.
#pragma once
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace tessel::platform {

// A file that is not well-formed XML; the message names the file, the parser's reason and the
// line and column where it stopped.
class XmlError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What becomes of an element whose whole text is blanks. Blanks between elements are always
// dropped; files read element by element keep such a text as the element's value, so a value
// typed as blanks reads back as written. Files walked node by node (sdo.xml sections) drop it.
enum class BlankText { Drop, KeepAsElementText };

// Says on which line of the loaded text a node stands, for messages that point into a file.
class XmlLines {
  public:
    XmlLines() = default;
    // Lines are known only for text that was UTF-8 already (the parser's offsets are then byte
    // offsets of the text); otherwise every line is 0.
    XmlLines(std::string_view text, pugi::xml_encoding encoding);
    // The line (from 1) where the node starts; 0 when it is not known.
    int LineOf(pugi::xml_node node) const;

  private:
    std::vector<std::size_t> lineBreaks_;  // offsets of the '\n' bytes
    bool known_ = false;
};

// Loads a file keeping declaration, comments, doctype and processing instructions as nodes, so
// that the document's first child node is whatever the file starts with. The file is read with
// ReadInputFile (platform/InputFile.h): a regular file of at most 16 MiB. Throws FileError when
// the file cannot be read or is refused, and XmlError when it is not well-formed.
// Returns where its nodes stand.
XmlLines LoadXmlFile(pugi::xml_document& doc, const std::filesystem::path& file,
                     BlankText blanks = BlankText::Drop);
// The same from text already in memory; `name` is used in the error message. Returns the encoding
// the text was found in: when it is UTF-8, a node's offset_debug() is its byte offset in `text`.
pugi::xml_encoding LoadXmlText(pugi::xml_document& doc, const std::string& text,
                               const std::string& name, BlankText blanks = BlankText::Drop);

// The document's first child node, taken as the root without checking its name or kind. When the
// file starts with a declaration or a comment, every lookup under it finds nothing.
inline pugi::xml_node DocumentRoot(const pugi::xml_document& doc) {
    return doc.first_child();
}

// Text of the first child element named exactly `name` under `parent`; no value when there is
// no such element. Each lookup stands on its own, so a missing key affects only itself.
std::optional<std::string> ElementText(pugi::xml_node parent, const char* name);

// Where the first character of UTF-8 text lies that an XML 1.0 file cannot hold in any form (a
// control character other than tab, LF and CR, or U+FFFE, U+FFFF); npos when there is none.
std::size_t FirstCharXmlCannotHold(std::string_view utf8);

// The document as the configurator writes its files: no declaration, no indentation, UTF-8.
std::string XmlToString(const pugi::xml_document& doc);

// XmlToString written with WriteFileAtomic. Throws FileError.
void SaveXmlAtomic(const pugi::xml_document& doc, const std::filesystem::path& file);

}  // namespace tessel::platform
