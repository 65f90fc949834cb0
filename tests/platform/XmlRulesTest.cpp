/*
 * Checks how XML is read and written: text is loaded into a pugixml document, a child's text is
 * looked up from its root, and a document built in memory is turned back into text. Expected
 * strings are compared whole, so one extra space or a changed escape fails.
 */
#include <gtest/gtest.h>

#include "platform/XmlRules.h"
#include "support/TempDir.h"

namespace tessel::platform {
namespace {

using tessel::testing::TempDir;

// A declaration, comment or doctype ahead of Root is itself taken as the root and has no Key
// child, so the lookup gives no value.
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
        // Reached only if loading did not throw.
        FAIL() << "no error";
    } catch (const XmlError& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("bad.xml"), std::string::npos) << msg;
        EXPECT_NE(msg.find("line 2"), std::string::npos) << msg;
    }
}

TEST(XmlRules, WriterHasNoDeclarationNoIndentationAndKeepsTrailingComment) {
    pugi::xml_document doc;
    auto root = doc.append_child("Root");
    root.append_child("A").text().set("x<y");
    root.append_child("B").append_attribute("v").set_value("\"q\"&");
    // Appended to the document, not to Root, so it comes out after the closing tag.
    doc.append_child(pugi::node_comment).set_value("SW_VERSION = 2.005");
    EXPECT_EQ(XmlToString(doc),
              "<Root><A>x&lt;y</A><B v=\"&quot;q&quot;&amp;\"/></Root><!--SW_VERSION = 2.005-->");
}

}  // namespace
}  // namespace tessel::platform
