#include "data/XmlNestingScan.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Lumo {

int XmlNestingScan::DeepestElement(const char* text, TiXmlEncoding encoding, int stopAbove) {
    XmlNestingScan scan;
    return scan.Scan(text, encoding, stopAbove);
}

int XmlNestingScan::Scan(const char* p, TiXmlEncoding encoding, int stopAbove) {
    if (p == nullptr || *p == 0)
        return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(p);
    if (encoding == TIXML_ENCODING_UNKNOWN && bytes[0] == 0xEF && bytes[1] == 0xBB &&
        bytes[2] == 0xBF)
        encoding = TIXML_ENCODING_UTF8;

    // The end tags of the open elements, innermost last: the parser's
    // recursion, kept on the heap.
    std::vector<std::string> open;
    int deepest = 0;
    // Where the text before p began, for a text node that keeps its blanks.
    const char* withBlanks = p;
    p = SkipWhiteSpace(p, encoding);
    while (p != nullptr && *p != 0) {
        if (!open.empty() && *p != '<') {
            // Text inside an element, up to the next '<' as the parser sees it.
            TiXmlText text("");
            p = text.Parse(IsWhiteSpaceCondensed() ? p : withBlanks, nullptr, encoding);
        } else if (!open.empty() && StringEqual(p, "</", false, encoding)) {
            p = ReadEndTag(p, open.back(), encoding);
            open.pop_back();
        } else {
            std::unique_ptr<TiXmlNode> node(Identify(p, encoding));
            // Outside every element the parser stops at anything but a tag.
            if (node == nullptr)
                break;
            if (node->ToElement() != nullptr) {
                const int level = int(open.size()) + 1;
                deepest = std::max(deepest, level);
                if (deepest > stopAbove)
                    return deepest;
                std::string endTag;
                bool selfClosed = false;
                p = ReadStartTag(p, encoding, endTag, selfClosed);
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
        withBlanks = p;
        p = SkipWhiteSpace(p, encoding);
    }
    return deepest;
}

TiXmlEncoding XmlNestingScan::EncodingDeclared(const TiXmlDeclaration& declaration) {
    const char* named = declaration.Encoding();
    if (*named == 0 || StringEqual(named, "UTF-8", true, TIXML_ENCODING_UNKNOWN) ||
        StringEqual(named, "UTF8", true, TIXML_ENCODING_UNKNOWN))
        return TIXML_ENCODING_UTF8;
    return TIXML_ENCODING_LEGACY;
}

const char* XmlNestingScan::ReadStartTag(const char* p, TiXmlEncoding encoding, std::string& endTag,
                                         bool& selfClosed) {
    p = SkipWhiteSpace(p, encoding);
    if (p == nullptr || *p != '<')
        return nullptr;
    p = SkipWhiteSpace(p + 1, encoding);
    std::string name;
    p = ReadName(p, &name, encoding);
    if (p == nullptr || *p == 0)
        return nullptr;
    endTag = "</" + name;
    // The parser refuses an element that names an attribute twice.
    std::set<std::string> attributes;
    for (;;) {
        p = SkipWhiteSpace(p, encoding);
        if (p == nullptr || *p == 0)
            return nullptr;
        if (*p == '/') {
            selfClosed = true;
            return p[1] == '>' ? p + 2 : nullptr;
        }
        if (*p == '>') {
            selfClosed = false;
            return p + 1;
        }
        TiXmlAttribute attribute;
        attribute.SetDocument(this);
        p = attribute.Parse(p, nullptr, encoding);
        if (p == nullptr || *p == 0 || !attributes.insert(attribute.Name()).second)
            return nullptr;
    }
}

const char* XmlNestingScan::ReadEndTag(const char* p, const std::string& endTag,
                                       TiXmlEncoding encoding) {
    if (!StringEqual(p, endTag.c_str(), false, encoding))
        return nullptr;
    p = SkipWhiteSpace(p + endTag.size(), encoding);
    return p != nullptr && *p == '>' ? p + 1 : nullptr;
}

}  // namespace Lumo
