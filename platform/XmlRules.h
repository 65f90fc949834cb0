// How every XML file is read and written: pugixml with the configurator's rules.
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace tessel::platform {

// What is wrong with an XML file that is refused.
enum class XmlFault {
    NotWellFormed,     // the parser stopped (`detail` is its reason, `column` where)
    SecondRoot,        // a second element at document level (`name` is its name)
    ElementTwice,      // a key element twice under one parent (`name`; `firstLine` of the first)
    AttributeTwice,    // an attribute twice in one element (`name`; `element` holds it)
    ControlCharacter,  // a character that no XML file can hold (`code`; `element`, and `name`
                       // when it stands in an attribute)
};

// Where and why a file is refused.
struct XmlProblem {
    XmlFault fault = XmlFault::NotWellFormed;
    std::string file;  // as the message names it
    int line = 0;      // from 1; 0 when not known (text that was not UTF-8)
    int column = 0;    // NotWellFormed only
    std::string name, element, detail;
    int firstLine = 0;
    unsigned code = 0;
};

// A file that is not well-formed XML, or that is well-formed but plainly broken: a second root
// element, a key or an attribute twice, a control character. A program that read it anyway would
// take one of two values, or a character that no text field can show, without a word. The
// message names the file, the line and what to do.
class XmlError : public std::runtime_error {
  public:
    explicit XmlError(XmlProblem problem);
    const XmlProblem& Problem() const noexcept { return problem_; }

  private:
    XmlProblem problem_;
};

// The English message of a problem, as XmlError::what() says it.
std::string DescribeXmlProblem(const XmlProblem& problem);
// A control character's code as messages give it: "0x1B", "0xFFFF".
std::string ControlCodeText(unsigned code);

// What becomes of an element whose whole text is blanks. Blanks between elements are always
// dropped; files read element by element keep such a text as the element's value, so a value
// typed as blanks reads back as written. Files walked node by node (sdo.xml sections) drop it.
enum class BlankText { Drop, KeepAsElementText };

// Says which file was loaded and on which line of it a node stands, for messages that point into
// the file.
class XmlLines {
  public:
    XmlLines() = default;
    // Lines are known only for text that was UTF-8 already (the parser's offsets are then byte
    // offsets of the text); otherwise every line is 0.
    XmlLines(std::string_view text, pugi::xml_encoding encoding, std::string fileName);
    // The line (from 1) where the node starts; 0 when it is not known.
    int LineOf(pugi::xml_node node) const;
    // The file's name as messages give it.
    const std::string& FileName() const { return fileName_; }

  private:
    std::vector<std::size_t> lineBreaks_;  // offsets of the '\n' bytes
    bool known_ = false;
    std::string fileName_;
};

// Loads a file keeping declaration, comments, doctype and processing instructions as nodes, so
// that the document's first child node is whatever the file starts with. The file is read with
// ReadInputFile (platform/InputFile.h): a regular file of at most 16 MiB. Throws InputFileError
// (platform/InputFile.h) when the file is missing, cannot be read or is refused, and XmlError when
// it is not well-formed, has a second root element, holds an attribute twice in one element or
// holds a control character (other than tab and line breaks) anywhere: in a text, an attribute,
// a comment. Returns where its nodes stand.
XmlLines LoadXmlFile(pugi::xml_document& doc, const std::filesystem::path& file,
                     BlankText blanks = BlankText::Drop);
// The same from text already in memory; `name` is used in the error message.
XmlLines LoadXmlText(pugi::xml_document& doc, const std::string& text, const std::string& name,
                     BlankText blanks = BlankText::Drop);

// Refuses a parent that holds a key element twice (XmlError ElementTwice, naming both lines):
// readers look a key up by its name and would take the first without a word. `isKey` says which
// names are keys; other elements may repeat.
void RefuseKeysTwice(pugi::xml_node parent, const std::function<bool(std::string_view)>& isKey,
                     const XmlLines& lines);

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
