/*
 * Checks how XML is read into and written from a pugixml document: which node counts as the root,
 * which texts are refused and how the written text looks. The reading tests load a text or a file,
 * then either look a value up below DocumentRoot or catch the XmlError, whose Problem() holds the
 * fault and its lines while what() holds the message for the user. Loading also returns the
 * XmlLines that RefuseKeysTwice needs to name lines, so the load comes first and its result stays
 * paired with that document.
 */
#include <gtest/gtest.h>

#include "platform/XmlRules.h"
#include "support/TempDir.h"

namespace tessel::platform {
namespace {

using tessel::testing::TempDir;

// The root is the document's first node of any type. A declaration, comment or DOCTYPE in front
// takes that place, so the lookup finds no Key and gives nullopt, though the load itself succeeds.
// Of two Keys the first counts, and an empty Key gives "" rather than nullopt.
TEST(XmlRules, FirstNodeIsTheRootWhateverItIs) {
    struct Case {
        const char* xml;
        std::optional<std::string> value;
    } cases[] = {
        {"<Root><Key>1</Key><Key>2</Key></Root>", "1"},
        {"<Root><Other/><Key></Key></Root>", ""},
        {"<Root><key>1</key></Root>", std::nullopt},  // names match exactly
        {"<?xml version=\"1.0\"?><Root><Key>1</Key></Root>", std::nullopt},
        {"<!-- note --><Root><Key>1</Key></Root>", std::nullopt},
        {"<!DOCTYPE Root><Root><Key>1</Key></Root>", std::nullopt},
        {"<Root><Key>a &amp; b</Key></Root>", "a & b"},
    };
    for (const auto& c : cases) {
        pugi::xml_document doc;
        LoadXmlText(doc, c.xml, "test.xml");
        EXPECT_EQ(ElementText(DocumentRoot(doc), "Key"), c.value) << c.xml;
    }
}

TEST(XmlRules, MalformedFileNamesReasonAndPosition) {
    TempDir dir;
    const auto file = dir.Write("bad.xml", "<Root>\n<Key>1</Kee>\n</Root>");
    pugi::xml_document doc;
    try {
        LoadXmlFile(doc, file);
        FAIL() << "no error";
    } catch (const XmlError& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("bad.xml"), std::string::npos) << msg;
        EXPECT_NE(msg.find("line 2"), std::string::npos) << msg;
    }
}

// What the parser lets through but no XML file may hold is refused with the file, the line and
// what to do: a second root element (which file holds the values?), an attribute twice (which
// value counts?), and a control character, raw or as a character reference, anywhere a text can
// stand. Tabs and line breaks are text like any other.
TEST(XmlRules, PlainlyBrokenFilesAreRefusedNamingTheLine) {
    // No fault means that the text must load; line and says are then not looked at. Character
    // references are reported by value in hexadecimal: &#27; becomes 0x1B. The bytes EF BF BF are
    // U+FFFF in UTF-8, refused under the same fault.
    struct Case {
        const char* xml;
        std::optional<XmlFault> fault;
        int line;
        const char* says;
    } cases[] = {
        {"<Root/>\n<Root/>", XmlFault::SecondRoot, 2, "second root element <Root> on line 2"},
        {"<Root/><!--c-->\n\n<Other>x</Other>", XmlFault::SecondRoot, 3, "<Other>"},
        {"<Root>\n<row a=\"1\" b=\"2\" a=\"3\"/></Root>", XmlFault::AttributeTwice, 2,
         "attribute a twice in <row> on line 2"},
        {"<Root>\n<Key>a\x1B[31m</Key></Root>", XmlFault::ControlCharacter, 2,
         "(0x1B) in <Key> on line 2"},
        {"<Root><Key>&#27;</Key></Root>", XmlFault::ControlCharacter, 1, "(0x1B) in <Key>"},
        {"<Root>\n\n<row Mnemonic=\"&#x7;\"/></Root>", XmlFault::ControlCharacter, 3,
         "in the attribute Mnemonic of <row> on line 3"},
        {"<Root><!-- \x01 --></Root>", XmlFault::ControlCharacter, 1, "(0x01)"},
        {"<Root><Key>\xEF\xBF\xBF</Key></Root>", XmlFault::ControlCharacter, 1, "(0xFFFF)"},
        {"<Root><Key>a\tb&#10;c&#13;</Key><row a=\"&#9;\" b=\"1\"/></Root>", std::nullopt, 0, ""},
        {"<!--c--><Root/><!--SW_VERSION = 2.005-->", std::nullopt, 0, ""},
    };
    for (const auto& c : cases) {
        // Declared outside the try so that the handler can still look at it after the throw.
        pugi::xml_document doc;
        try {
            LoadXmlText(doc, c.xml, "/p/test.xml");
            EXPECT_FALSE(c.fault) << c.xml << " was read";
        } catch (const XmlError& e) {
            // Must come before *c.fault, which is empty for the texts that should load.
            ASSERT_TRUE(c.fault) << c.xml << ": " << e.what();
            EXPECT_EQ(e.Problem().fault, *c.fault) << c.xml;
            EXPECT_EQ(e.Problem().line, c.line) << c.xml;
            const std::string message = e.what();
            EXPECT_NE(message.find("\"/p/test.xml\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
            EXPECT_NE(message.find("with a text editor."), std::string::npos) << message;
            EXPECT_FALSE(doc.first_child()) << "nothing of a refused file is left to read";
        }
    }
}

// A reader that looks keys up by name refuses a key twice, naming both lines; other elements,
// and keys under another parent, may repeat.
TEST(XmlRules, AKeyTwiceIsRefusedWithBothLines) {
    pugi::xml_document doc;
    const XmlLines lines =
        LoadXmlText(doc, "<Root>\n<Key>1</Key>\n<Other/><Other/>\n<Key>2</Key></Root>", "keys.xml");
    const auto isKey = [](std::string_view name) { return name == "Key"; };
    try {
        RefuseKeysTwice(DocumentRoot(doc), isKey, lines);
        // Unlike FAIL, this does not leave the test, so the second document is still checked.
        ADD_FAILURE() << "a key twice was let through";
    } catch (const XmlError& e) {
        EXPECT_EQ(e.Problem().fault, XmlFault::ElementTwice);
        EXPECT_EQ(e.Problem().firstLine, 2);
        EXPECT_EQ(e.Problem().line, 4);
        EXPECT_NE(std::string(e.what()).find("holds <Key> twice, on lines 2 and 4"),
                  std::string::npos)
            << e.what();
    }
    // The same document is loaded anew, so the earlier line table no longer fits it.
    const XmlLines others =
        LoadXmlText(doc, "<Root><A><Key/></A><B><Key/></B><Other/><Other/></Root>", "keys.xml");
    EXPECT_NO_THROW(RefuseKeysTwice(DocumentRoot(doc), isKey, others));
}

TEST(XmlRules, WriterHasNoDeclarationNoIndentationAndKeepsTrailingComment) {
    pugi::xml_document doc;
    auto root = doc.append_child("Root");
    root.append_child("A").text().set("x<y");
    root.append_child("B").append_attribute("v").set_value("\"q\"&");
    // Appended to the document, not to root, so it is written after the closing Root tag. A
    // declaration in front would be the first node, and reading the text back would take it for
    // the root.
    doc.append_child(pugi::node_comment).set_value("SW_VERSION = 2.005");
    EXPECT_EQ(XmlToString(doc),
              "<Root><A>x&lt;y</A><B v=\"&quot;q&quot;&amp;\"/></Root><!--SW_VERSION = 2.005-->");
}

}  // namespace
}  // namespace tessel::platform
