/*
 * Holds a parsed scene hierarchy document and a pointer to its root "Shapes" element, from which
 * the shape lists are walked. Both loaders reset that pointer first, so after a failed load
 * FirstShape and TopShapes return nothing rather than shapes from an earlier document.
 */
#include "world/scene/HierarchyFile.h"

#include "data/TiXmlDocument.h"
#include "world/toolkit/ErrorBox.h"

namespace Lumo {

HierarchyFile::HierarchyFile() : mDocument(std::make_unique<TiXmlDocument>(true)) {}

HierarchyFile::~HierarchyFile() = default;

bool HierarchyFile::Load(const std::string& path) {
    mShapes = nullptr;
    // Any other load or parse failure returns false without a message.
    if (!mDocument->LoadFile(path)) {
        // Shapes nested that deep, or that many attributes on one element,
        // are no scene anybody made: a broken file.
        if (mDocument->IsNestedTooDeep()) {
            ShowErrorBox("\"" + path + "\" nests its shapes too deep to be read.");
        } else if (mDocument->HasTooManyAttributes()) {
            ShowErrorBox("\"" + path + "\" has an element with too many attributes to be read.");
        }
        return false;
    }
    // A document that parses but has no top-level "Shapes" counts as a failed load.
    mShapes = mDocument->FirstChildElement("Shapes");
    return mShapes != nullptr;
}

bool HierarchyFile::LoadFromMemory(const char* text, size_t length) {
    mShapes = nullptr;
    if (!mDocument->LoadFromMemory(text, length)) {
        return false;
    }
    mShapes = mDocument->FirstChildElement("Shapes");
    return mShapes != nullptr;
}

const TiXmlElement* HierarchyFile::FirstShape() const {
    return mShapes == nullptr ? nullptr : mShapes->FirstChildElement("Shape");
}

std::vector<const TiXmlElement*> HierarchyFile::TopShapes() const {
    std::vector<const TiXmlElement*> shapes;
    for (const TiXmlElement* shape = FirstShape(); shape != nullptr;
         shape = shape->NextSiblingElement("Shape")) {
        shapes.push_back(shape);
    }
    return shapes;
}

// The shape must not be null. Only the first "SubShapes" is read; an element without one has no
// children.
std::vector<const TiXmlElement*> HierarchyFile::ChildShapes(const TiXmlElement* shape) {
    std::vector<const TiXmlElement*> children;
    const TiXmlElement* subShapes = shape->FirstChildElement("SubShapes");
    if (subShapes == nullptr) {
        return children;
    }
    for (const TiXmlElement* child = subShapes->FirstChildElement("Shape"); child != nullptr;
         child = child->NextSiblingElement("Shape")) {
        children.push_back(child);
    }
    return children;
}

bool HierarchyFile::AppendFormatInfo(TiXmlNode* node, const char* format) {
    if (node == nullptr) {
        return false;
    }
    // The stack element is inserted into the node by copy, as TinyXML's InsertEndChild does.
    TiXmlElement info("FormatInfo");
    info.SetAttribute("Format", format);
    info.SetAttribute("MajorVersion", "1");
    info.SetAttribute("MinorVersion", "0");
    node->InsertEndChild(info);
    return true;
}

}  // namespace Lumo
