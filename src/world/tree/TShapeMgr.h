#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "world/levels/LevelDesc.h"
#include "world/scene/TNodeMgr.h"
#include "world/toolkit/Singleton.h"
#include "world/tree/ShapeTemplate.h"
#include "world/tree/TShape.h"

namespace Lumo {

class DataLoad;
class tree;

// The play screen's manager of what trees are made of: the tree kinds of
// "properties\trees.xml" (in file order), the shape templates of
// "properties/tree_shapes.xml", and, as the node manager of the tree shapes,
// every registered shape root (the phase roots and trunks of all trees).
class TShapeMgr : public Singleton<TShapeMgr>, public TNodeMgr<tshape> {
public:
    static constexpr const char* kTreesXmlPath = "properties\\trees.xml";
    static constexpr const char* kTreeShapesPath = "properties/tree_shapes.xml";
    static constexpr const char* kTreesDir = "data\\trees\\";
    static constexpr const char* kFallingItemsPath = "properties\\falling_items.xml";
    // The trees of a scene hold at most this much: their kinds, the shapes
    // of their phases, their trunks and what growth adds. A shape is reckoned
    // at kShapeBytes, more than one holds with its pictures.
    static constexpr size_t kMaxTreeBytes = size_t{64} << 20;
    static constexpr size_t kShapeBytes = 1024;

    TShapeMgr() = default;
    // The shape roots go before the templates they point to.
    ~TShapeMgr() override;

    static const char* GetTreesXmlPath() { return kTreesXmlPath; }

    // Replaces the templates by those of the file; false, after telling the
    // player "Couldn't open", when it cannot be read.
    bool LoadTreeShapes(const std::string& path = kTreeShapesPath);
    // Replaces the kinds by those of the file; true for an empty path (no
    // kinds), false when the file cannot be read. Either way the kinds count
    // as read until the next call: a file without kinds, or one that cannot
    // be read, is not read again for each tree looked up.
    bool LoadTrees(const std::string& path);
    // The kind with exactly that name, reading "properties\trees.xml" first
    // when no kinds were read yet; the empty kind (no name, no phases) when
    // the file cannot be read or no kind has the name.
    TreeDesc GetTreeKind(const std::string& name);
    int GetTreeKindCount() const { return static_cast<int>(mTreeKinds.size()); }
    const std::vector<TreeDesc>& GetTreeKinds() const { return mTreeKinds; }

    // The first kind with exactly that name, or none.
    const TreeDesc* FindTreeKind(const std::string& name) const;
    // The first template with the id, trees taken in name order.
    const ShapeTemplate* FindTemplate(int id) const;
    // The shape class of the template's kind with its defaults; with
    // registerShape it gets the next free id and becomes a root.
    tshape* MakeShape(const ShapeTemplate* templ, bool registerShape);
    // The factory of hierarchy files: an unregistered shape of the element's
    // "template_id"; none for an unknown template.
    tshape* MakeNodeFromXml(const TiXmlElement* element);
    NodeFactory GetNodeFactory() const override;
    // A copy of the shape with its subtree; none for no shape or a shape
    // without a template.
    tshape* CloneShape(const tshape* shape, bool registerShape);
    // An unregistered copy through the manager of the moment; none without
    // one.
    static tshape* CopyShape(const tshape* shape);
    // Builds a tree of the kind from its phase files; none for an unknown
    // kind, a kind without phases or a phase file that cannot be read, and,
    // after an error box, none when its phase files nest shape ids in a ring
    // or the tree would not fit: the scene's trees hold at most kMaxTreeBytes,
    // and the tree's copies are paid from the load (DataLoad::Pay) before
    // they are made. A load reads each phase file once, however many trees
    // and kinds name it and however they spell it; later trees copy its
    // shapes. Outside a load the call is a load of its own.
    tree* CreateTree(const std::string& kindName);
    // Takes bytes for a tree from what the scene's trees may hold; false,
    // taking nothing, when they would pass kMaxTreeBytes.
    bool ReserveTreeBytes(size_t bytes);
    void ReleaseTreeBytes(size_t bytes);
    size_t GetTreeBytes() const { return mTreeBytes; }
    // The leaf draw scale of the falling items file, 0..1, read on the
    // manager's first call; later calls answer the same.
    float GetLeafScale();
    // The "value" of "Scale" in "LeafsCfg" (the document's root or a child of
    // it) clamped to 0..1; 0 when the file or any part is missing.
    static float ReadLeafScale(const std::string& path);

    // The phase file's path under the trees folder; false for a name that
    // is absolute or climbs out of the folder.
    static bool JoinTreesDir(const std::string& name, std::string& path);

private:
    // A phase file's shapes as read, kept by the load to be copied into its
    // trees.
    struct PhasePrototype {
        std::unique_ptr<tshape> root;
        int shapes = 0;
    };

    static tshape* MakeShapeOfKind(const ShapeTemplate* templ);
    // The phase file's shapes, read once a load whatever name a kind gives
    // the file; none when it cannot be read or is refused (an error box says
    // why).
    std::shared_ptr<const PhasePrototype> Prototype(DataLoad& load, const std::string& path);
    // Whether a tree holding the bytes still fits what the scene's trees and
    // the load may hold.
    bool TreeFits(const DataLoad& load, size_t bytes) const;
    // The error box of a tree of the bytes that does not fit; none.
    tree* LeaveTreeOut(const std::string& kindName, size_t bytes) const;
    // Whether the kind's phases nest shape ids one way, so growth ends; the
    // first time a kind's phases are found to nest ids in a ring, an error
    // box names it and the ring in the load.
    bool PhasesNestOneWay(const TreeDesc& kind, const std::vector<const tshape*>& phases);
    tshape* CopySubtree(const tshape* shape, bool registerShape);

    std::map<std::string, std::vector<std::unique_ptr<ShapeTemplate>>> mTemplates;
    // The templates by id: for an id that repeats, the one FindTemplate
    // answers.
    std::unordered_map<int, const ShapeTemplate*> mTemplatesById;
    std::vector<TreeDesc> mTreeKinds;
    bool mTreeKindsRead = false;
    // The first kind of each name.
    std::unordered_map<std::string, size_t> mTreeKindByName;
    // Changes whenever the templates are read: the phases a load read
    // before point to the templates that went.
    uint64_t mTemplatesSerial = 0;
    // For each kind made or refused in the load, whether its phases nest one
    // way.
    std::unordered_map<std::string, bool> mKindNestsOneWay;
    std::weak_ptr<DataLoad> mKindsCheckedIn;
    size_t mTreeBytes = 0;
    float mLeafScale = -1.0f;  // not read yet
};

}  // namespace Lumo
