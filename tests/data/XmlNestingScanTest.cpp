/*
 * Compares a pre-parse scan that reports how deep elements nest with the depth of the tree the XML
 * parser actually builds. Each input is padded with four zero bytes. The test measures the parsed
 * tree's depth and asks the scan for its deepest element with no bound; both must equal the
 * expected depth across declarations, comments, CDATA, DOCTYPE, quotes, encodings and unclosed
 * constructs. Further tests check that the scan stops one past a given bound, and that the
 * document loader refuses texts nesting 100000 deep behind constructs the parser ends in
 * unexpected places.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <string>

#include "data/TiXmlDocument.h"
#include "data/XmlNestingScan.h"

namespace {

// How deep the parser really nested elements: every element it began to read
// stays in the tree, even when the parse failed later.
int TreeDepth(const TiXmlNode& node) {
    int deepest = 0;
    for (const TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling())
        deepest = std::max(deepest, TreeDepth(*child));
    // Only elements add a level; the document, text, comments and declarations add nothing but are
    // still searched. For <a><b/></a>: b gives 1, a gives 2, and the document stays at 2.
    return deepest + (node.ToElement() != nullptr ? 1 : 0);
}

// The text with the zero bytes the document loader puts after it.
std::string Padded(const std::string& text) {
    return text + std::string(4, '\0');
}

int ScannedDepth(const std::string& text) {
    // INT_MAX as the bound means the scan never stops early, so it returns the full depth.
    return Lumo::XmlNestingScan::DeepestElement(Padded(text).c_str(), TIXML_ENCODING_UNKNOWN,
                                                INT_MAX);
}

int ParsedDepth(const std::string& text) {
    ::TiXmlDocument document;
    // The parse result is ignored on purpose, because a failed parse still leaves the elements it
    // began, and those are what the depth measures.
    document.Parse(Padded(text).c_str());
    return TreeDepth(document);
}

// The UTF-8 byte order mark makes both the parser and the scan read what follows as UTF-8.
const std::string kBom = "\xEF\xBB\xBF";

// Every construct the parser knows, where it ends, and what it hides: the
// scan must find the depth the parser reaches, never less.
TEST(XmlNestingScanTest, FindsTheDepthTheParserReachesThroughEveryConstruct) {
    // A DOCTYPE with an internal subset at the top ends the document (0). A mismatched end tag
    // stops the parse after <a><b> (2), and a repeated attribute stops it at depth 1. Under UTF-8,
    // marked or undeclared, the \xF0 lead byte hides the "</a>" after it, so b and c nest under a
    // (3); under ISO-8859-1 it hides nothing (2).
    const struct {
        const char* what;
        std::string text;
        int depth;
    } cases[] = {
        {"empty", "", 0},
        {"blanks only", " \n\t", 0},
        {"plain nesting", "<a><b><c/></b></a>", 3},
        {"siblings do not add up", "<a><b/><b></b><b x='1'/></a>", 2},
        {"several top-level elements", "<a><b/></a><c><d><e/></d></c>", 3},
        {"end tag with blanks", "<a><b></b ><c/></a >", 2},
        {"declaration closed by ?>", "<?xml version=\"1.0\"?><a><b/></a>", 2},
        {"declaration closed by > alone", "<?xml version=\"1.0\"><a><b><c/></b></a>", 3},
        {"declaration in capitals", "<?XML version=\"1.0\"><a><b/></a>", 2},
        {"declaration with a quoted >", "<?xml version=\"1>\"?><a><b/></a>", 2},
        {"declaration left open", "<?xml version=\"1.0\" <a><b><c/></b>", 2},
        {"processing instruction ends at its first >", "<a><?pi ><b><c/></b>?></a>", 3},
        {"comment", "<a><!-- <b><b><b> --><c/></a>", 2},
        {"comment ends at -->, not at >", "<a><!-- > <b><b> --><c/></a>", 2},
        {"comment left open", "<a><!-- <b><b><b>", 1},
        {"CDATA", "<a><![CDATA[<b><b></a>]]><c/></a>", 2},
        {"CDATA left open", "<a><![CDATA[<b><b>", 1},
        {"DOCTYPE with an internal subset ends the document",
         "<!DOCTYPE a [ <!ELEMENT a ANY> ]><a><b/></a>", 0},
        {"DOCTYPE with an internal subset inside an element",
         "<a><!DOCTYPE x [ <!ELEMENT y ANY> ]><b><c/></b></a>", 3},
        {"unknown <! ends at its first >", "<a><!x \"><b><c>\"></c></b></a>", 3},
        {"unknown <1 ends at its first >", "<a><1 \"><b><c>\"></c></b></a>", 3},
        {"unknown end tag at the top", "</x><a><b/></a>", 2},
        {"quotes in text", "<a>\"<b>\"<c>'</c>'</b></a>", 3},
        {"quotes in attributes", "<a x=\"<b><b>\" y='\"<b>'><c/></a>", 2},
        {"attribute value left open", "<a x=\"<b><b>", 1},
        {"unquoted attribute value", "<a x=1><b y=2/></a>", 2},
        {"a '<' with a blank is no element", "<a>< b><c/></a>", 2},
        {"mismatched end tag stops the parse", "<a><b></a><c><d><e/></d></c>", 2},
        {"repeated attribute stops the parse", "<a x='1' x='2'><b><c/></b></a>", 1},
        {"text hides an end tag behind a UTF-8 lead byte", kBom + "<a>\xF0</a><b><c/></b></a>", 3},
        {"a legacy encoding hides nothing",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xF0</a><b><c/></b>", 2},
        {"an undeclared encoding is UTF-8", "<?xml version=\"1.0\"?><a>\xF0</a><b><c/></b></a>", 3},
        {"attribute hides a quote behind a UTF-8 lead byte",
         kBom + "<a x=\"\xF0\"/>\"><b><c/></b></a>", 3},
        {"entities", "<a>&lt;b&gt;&#x3C;b&#62;<c/></a>", 2},
        {"element left open", "<a><b><c>", 3},
        {"tag left open", "<a><b", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ParsedDepth(c.text), c.depth);
        // Checking the parser and the scan separately shows which one drifted when a case fails.
        EXPECT_EQ(ScannedDepth(c.text), c.depth);
    }
}

TEST(XmlNestingScanTest, StopsOnceTheBoundIsPassed) {
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += "<a>";
    // 1000 opened elements against a bound of 10 return 11, the first depth past the bound, not
    // the full 1000.
    EXPECT_EQ(
        Lumo::XmlNestingScan::DeepestElement(Padded(deep).c_str(), TIXML_ENCODING_UNKNOWN, 10), 11);
}

std::string Copies(const std::string& part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

// Each of these nests far deeper than the parser's recursion can go, behind a
// construct the parser ends elsewhere than a simple reading of the text
// would: every one is refused before it is parsed.
TEST(XmlNestingScanTest, DeepNestingBehindAnyConstructIsRefused) {
    // Each text nests 100000 deep behind a different construct: a declaration closed by ">" alone,
    // an unknown <1 tag with an open quote, a processing instruction, UTF-8 lead bytes, comments,
    // and attribute values that hide end tags.
    const int times = 100000;
    const std::string texts[] = {
        "<?xml version=\"1.0\">" + Copies("<a>", times),
        "<r>" + Copies("<1 \">", 1) + Copies("<a>", times) + "\">",
        "<r><?pi >" + Copies("<a>", times) + "?></r>",
        kBom + Copies("<a>\xF0</a>", times),
        Copies("<a><!-- </a> -->", times),
        Copies("<a x=\"</a>\">", times),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        Lumo::TiXmlDocument document(false);
        EXPECT_FALSE(document.LoadFromMemory(text.data(), text.size()));
        // IsNestedTooDeep tells this refusal apart from an ordinary parse error.
        EXPECT_TRUE(document.IsNestedTooDeep());
    }
}

}  // namespace
