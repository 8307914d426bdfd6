#pragma once

#include <string>
#include <vector>

#include "world/LevelDesc.h"
#include "world/Singleton.h"

namespace Lumo {

// The play screen's manager of what trees are made of. This part holds the
// tree kinds of "properties\trees.xml", in file order.
class TShapeMgr : public Singleton<TShapeMgr> {
public:
    static constexpr const char* kTreesXmlPath = "properties\\trees.xml";

    TShapeMgr() = default;

    static const char* GetTreesXmlPath() { return kTreesXmlPath; }

    // Replaces the kinds by those of the file; true for an empty path (no
    // kinds), false when the file cannot be read.
    bool LoadTrees(const std::string& path);
    // The kind with exactly that name, reading "properties\trees.xml" first
    // while no kind is loaded; the empty kind (no name, no phases) when the
    // file cannot be read or no kind has the name.
    TreeDesc GetTreeKind(const std::string& name);

    int GetTreeKindCount() const { return static_cast<int>(mTreeKinds.size()); }

private:
    std::vector<TreeDesc> mTreeKinds;
};

}  // namespace Lumo
