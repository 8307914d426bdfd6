#pragma once

#include <tinyxml.h>

#include <string>

namespace Lumo {

// How deep TinyXML's parser nests the elements of a text, and how many
// attributes it reads into one element, found without recursion, so that a
// text nested too deep for the parser's recursion, or with more attributes on
// one element than the parser's duplicate check (which compares each new
// attribute with every earlier one) may cost, can be refused before it is
// parsed.
//
// The scan walks the text as TinyXML's document and element parsers do, with
// their own rules: every construct that cannot hold an element (declaration,
// comment, CDATA, DOCTYPE and any other "<!" or unknown tag, text, attribute)
// is read by TinyXML's own parser for that construct, so it ends exactly where
// the parser ends it, whatever the encoding, entities or quotes. Only the
// nesting of elements is followed here, with a stack of open end tags instead
// of the parser's recursion. Where the parser gives up, the scan stops too,
// as nothing after that point is read.
class XmlNestingScan : private ::TiXmlDocument {
public:
    struct Findings {
        // The deepest level at which the parser would start reading an
        // element (a top-level element is level 1).
        int deepestElement = 0;
        // The most attributes the parser would read into one element.
        int mostAttributes = 0;
    };

    // What the parser would meet in the zero-terminated text, with the
    // encoding the document is parsed with. The scan stops as soon as the
    // depth passes stopAboveDepth or one element's attributes pass
    // stopAboveAttributes, and answers the figures reached then.
    static Findings Measure(const char* text, TiXmlEncoding encoding, int stopAboveDepth,
                            int stopAboveAttributes);
    // The deepest level at which the parser would start reading an element of
    // the zero-terminated text (a top-level element is level 1), with the
    // encoding the document is parsed with. The scan stops as soon as it
    // passes stopAbove and answers the level reached then.
    static int DeepestElement(const char* text, TiXmlEncoding encoding, int stopAbove);

private:
    XmlNestingScan() = default;

    Findings Scan(const char* p, TiXmlEncoding encoding, int stopAboveDepth,
                  int stopAboveAttributes);
    // Reads the start tag at p as the element parser does; answers the text
    // after it, or null where the parser fails or the tag holds more than
    // stopAboveAttributes attributes. endTag gets the start of the matching
    // end tag, selfClosed whether the tag ended in "/>", attributes how many
    // attributes were read.
    const char* ReadStartTag(const char* p, TiXmlEncoding encoding, int stopAboveAttributes,
                             std::string& endTag, bool& selfClosed, int& attributes);
    // Reads the end tag at p (which begins with endTag); answers the text after
    // it, or null where the parser fails.
    const char* ReadEndTag(const char* p, const std::string& endTag, TiXmlEncoding encoding);
    // The encoding the document parser takes from a declaration read while the
    // encoding was still unknown: none named or UTF-8 (also spelt "UTF8") means
    // UTF-8, anything else the legacy one-byte encoding.
    static TiXmlEncoding EncodingDeclared(const TiXmlDeclaration& declaration);
};

}  // namespace Lumo
