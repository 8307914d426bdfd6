#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;
class TiXmlNode;

namespace Lumo {

class TiXmlDocument;

// A node hierarchy document: "Shapes" holding "Shape" elements, each with its
// children in its first "SubShapes". Files are read through the pak file
// layer; the "FormatInfo" header is written but never needed for reading.
class HierarchyFile {
public:
    static constexpr const char* kNodeFormat = "TNodeHierarchy";
    static constexpr const char* kLevelFormat = "TLevelHierarchy";

    HierarchyFile();
    ~HierarchyFile();

    // False for a file that cannot be read or parsed, or has no "Shapes"; a
    // file whose elements nest too deep to be parsed is also shown in an
    // error box.
    bool Load(const std::string& path);
    // The same for a document already in memory.
    bool LoadFromMemory(const char* text, size_t length);
    // The first "Shape" of "Shapes", or none.
    const TiXmlElement* FirstShape() const;
    // Every "Shape" of "Shapes" in document order.
    std::vector<const TiXmlElement*> TopShapes() const;

    // The "Shape" children of the element's first "SubShapes".
    static std::vector<const TiXmlElement*> ChildShapes(const TiXmlElement* shape);
    // Appends "FormatInfo" with the format name and version 1.0 as the node's
    // last child; false without a node.
    static bool AppendFormatInfo(TiXmlNode* node, const char* format);

private:
    std::unique_ptr<TiXmlDocument> mDocument;
    const TiXmlElement* mShapes = nullptr;
};

}  // namespace Lumo
