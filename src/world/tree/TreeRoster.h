#pragma once

#include "world/toolkit/Singleton.h"

namespace Lumo {

class tree;

// The trees of the running level as pests and the weather reach them: in the
// order of the world's tree items, with the draw priority of the item bearing
// each tree and the item's climate input. The level's owner publishes one.
class TreeRoster : public Singleton<TreeRoster> {
public:
    ~TreeRoster() override = default;

    virtual int GetTreeCount() const = 0;
    // i must be below the count.
    virtual tree* GetTree(int i) const = 0;
    // The draw priority of the tree item bearing the tree; 0 for a tree
    // without an item.
    virtual int GetTreeDrawPriority(const tree* owner) const = 0;
    // Hands the tree item i the level's wetness and temperature.
    virtual void SetTreeClimate(int i, float wetness, float temperature) = 0;
};

}  // namespace Lumo
