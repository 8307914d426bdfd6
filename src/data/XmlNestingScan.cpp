/*
 * Measures how deep TinyXML would nest elements and how many attributes it would read into one
 * element, walking the text in a loop instead of recursing. Scan keeps a stack of the end tags
 * still open and hands every construct that cannot hold an element (text, declarations, comments
 * and the like) to TinyXML's own parser for that construct. Only start tags and end tags are read
 * here, by ReadStartTag and ReadEndTag. The encoding can change during the walk, from a byte-order
 * mark at the start or from the first declaration outside every element.
 */
#include "data/XmlNestingScan.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Lumo {

// Passing INT_MAX as the attribute limit means attribute counts never stop this scan; only the
// depth can.
int XmlNestingScan::DeepestElement(const char* text, TiXmlEncoding encoding, int stopAbove) {
    return Measure(text, encoding, stopAbove, INT_MAX).deepestElement;
}

XmlNestingScan::Findings XmlNestingScan::Measure(const char* text, TiXmlEncoding encoding,
                                                 int stopAboveDepth, int stopAboveAttributes) {
    // An object is needed because the scan uses its private TinyXML document base: its Identify,
    // its white-space setting, and itself as the document of each attribute it reads.
    XmlNestingScan scan;
    return scan.Scan(text, encoding, stopAboveDepth, stopAboveAttributes);
}

XmlNestingScan::Findings XmlNestingScan::Scan(const char* p, TiXmlEncoding encoding,
                                              int stopAboveDepth, int stopAboveAttributes) {
    Findings findings;
    if (p == nullptr || *p == 0)
        return findings;
    const auto* bytes = reinterpret_cast<const unsigned char*>(p);
    // The short-circuit keeps these reads inside the zero-terminated text: bytes[1] is read only
    // when bytes[0] is not the terminator, and bytes[2] only when bytes[1] is not either.
    if (encoding == TIXML_ENCODING_UNKNOWN && bytes[0] == 0xEF && bytes[1] == 0xBB &&
        bytes[2] == 0xBF)
        encoding = TIXML_ENCODING_UTF8;

    // The end tags of the open elements, innermost last: the parser's
    // recursion, kept on the heap.
    std::vector<std::string> open;
    // Where the text before p began, for a text node that keeps its blanks.
    const char* withBlanks = p;
    p = SkipWhiteSpace(p, encoding);
    while (p != nullptr && *p != 0) {
        if (!open.empty() && *p != '<') {
            // Text inside an element, up to the next '<' as the parser sees it.
            TiXmlText text("");
            // When white space is kept rather than condensed, the text node starts where the
            // skipped blanks began, so it ends where the parser would end it.
            p = text.Parse(IsWhiteSpaceCondensed() ? p : withBlanks, nullptr, encoding);
        } else if (!open.empty() && StringEqual(p, "</", false, encoding)) {
            // A mismatched end tag yields null, which ends the loop. Popping the stack afterwards
            // is harmless because nothing more is read.
            p = ReadEndTag(p, open.back(), encoding);
            open.pop_back();
        } else {
            // Identify makes a node of the kind found at p, or null. The unique_ptr deletes that
            // node once this step is done.
            std::unique_ptr<TiXmlNode> node(Identify(p, encoding));
            // Outside every element the parser stops at anything but a tag.
            if (node == nullptr)
                break;
            if (node->ToElement() != nullptr) {
                // With two elements open, a new start tag sits at level 3.
                const int level = int(open.size()) + 1;
                findings.deepestElement = std::max(findings.deepestElement, level);
                // Returns the figures reached so far; nothing after this element is read.
                if (findings.deepestElement > stopAboveDepth)
                    return findings;
                std::string endTag;
                bool selfClosed = false;
                int attributes = 0;
                p = ReadStartTag(p, encoding, stopAboveAttributes, endTag, selfClosed, attributes);
                findings.mostAttributes = std::max(findings.mostAttributes, attributes);
                if (findings.mostAttributes > stopAboveAttributes)
                    return findings;
                // A self-closed tag opens nothing. A null p ends the loop at the next test.
                if (p != nullptr && !selfClosed)
                    open.push_back(std::move(endTag));
            } else {
                p = node->Parse(p, nullptr, encoding);
                // The document takes its encoding from its first declaration.
                if (open.empty() && encoding == TIXML_ENCODING_UNKNOWN &&
                    node->ToDeclaration() != nullptr)
                    encoding = EncodingDeclared(*node->ToDeclaration());
            }
        }
        // Records where the blanks before the next construct begin, for the text case at the top
        // of the loop.
        withBlanks = p;
        p = SkipWhiteSpace(p, encoding);
    }
    return findings;
}

TiXmlEncoding XmlNestingScan::EncodingDeclared(const TiXmlDeclaration& declaration) {
    const char* named = declaration.Encoding();
    // A true third argument compares the names ignoring case, so "utf-8" also counts. An empty
    // name means the declaration named no encoding.
    if (*named == 0 || StringEqual(named, "UTF-8", true, TIXML_ENCODING_UNKNOWN) ||
        StringEqual(named, "UTF8", true, TIXML_ENCODING_UNKNOWN))
        return TIXML_ENCODING_UTF8;
    return TIXML_ENCODING_LEGACY;
}

const char* XmlNestingScan::ReadStartTag(const char* p, TiXmlEncoding encoding,
                                         int stopAboveAttributes, std::string& endTag,
                                         bool& selfClosed, int& attributes) {
    p = SkipWhiteSpace(p, encoding);
    if (p == nullptr || *p != '<')
        return nullptr;
    p = SkipWhiteSpace(p + 1, encoding);
    std::string name;
    p = ReadName(p, &name, encoding);
    if (p == nullptr || *p == 0)
        return nullptr;
    // Example: the name "a" gives "</a". ReadEndTag then accepts "</a >" but refuses "</ab>",
    // because 'b' is neither a blank nor '>'.
    endTag = "</" + name;
    // The parser refuses an element that names an attribute twice.
    std::set<std::string> names;
    for (;;) {
        p = SkipWhiteSpace(p, encoding);
        if (p == nullptr || *p == 0)
            return nullptr;
        if (*p == '/') {
            selfClosed = true;
            // A slash must be followed directly by '>', or the tag fails.
            return p[1] == '>' ? p + 2 : nullptr;
        }
        if (*p == '>') {
            selfClosed = false;
            return p + 1;
        }
        TiXmlAttribute attribute;
        // The attribute gets a document, as it does when the element parser reads it.
        attribute.SetDocument(this);
        p = attribute.Parse(p, nullptr, encoding);
        // A name that insert finds already present is a duplicate, and the parser refuses the
        // element.
        if (p == nullptr || *p == 0 || !names.insert(attribute.Name()).second)
            return nullptr;
        // Example: with a limit of 2, the third attribute makes the count 3 and the tag answers
        // null. Scan records 3, sees it passes 2, and returns.
        if (++attributes > stopAboveAttributes)
            return nullptr;
    }
}

const char* XmlNestingScan::ReadEndTag(const char* p, const std::string& endTag,
                                       TiXmlEncoding encoding) {
    if (!StringEqual(p, endTag.c_str(), false, encoding))
        return nullptr;
    // Blanks may stand between the name and '>', as in "</a  >".
    p = SkipWhiteSpace(p + endTag.size(), encoding);
    return p != nullptr && *p == '>' ? p + 1 : nullptr;
}

}  // namespace Lumo
