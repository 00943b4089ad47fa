#include "platform/content/XmlDocument.h"

#include <gtest/gtest.h>

#include <string>

using namespace inkloop::platform;

// Every node's line, the first, the last and ones after blank lines, comments
// and Windows line ends, read from the one table made at parse time.
TEST(XmlDocument, NodesAndParseErrorsCarryTheirLines) {
    XmlDocument doc;
    const std::string text =
        "<root a=\"1\">\n"          // 1
        "  <!-- a comment\n"        // 2
        "       of two lines -->\n" // 3
        "\r\n"                      // 4
        "  <first/><second/>\r\n"   // 5
        "\n"                        // 6
        "  <third>\n"               // 7
        "    <deep/></third></root>";  // 8, no line end
    ASSERT_TRUE(doc.Parse(text, "Doc.xml")) << doc.Error();
    const pugi::xml_node root = doc.Root();
    EXPECT_EQ(doc.LineOf(root), 1);
    EXPECT_EQ(doc.LineOf(root.first_child()), 2);  // the comment is kept as a node
    EXPECT_EQ(doc.LineOf(root.child("first")), 5);
    EXPECT_EQ(doc.LineOf(root.child("second")), 5);
    EXPECT_EQ(doc.LineOf(root.child("third")), 7);
    EXPECT_EQ(doc.Where(root.child("third").child("deep")), "Doc.xml:8");
    EXPECT_EQ(doc.LineOf(pugi::xml_node()), 1);  // no node: the file's first line

    XmlDocument broken;
    EXPECT_FALSE(broken.Parse("<root>\n\n  <open>\n</root>\n", "Broken.xml"));
    EXPECT_EQ(broken.Error().rfind("Broken.xml:4: ", 0), 0u) << broken.Error();
}
