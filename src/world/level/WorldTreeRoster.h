#pragma once

#include "world/tree/TreeRoster.h"

namespace Lumo {

// The level's trees as the level manager's world holds them: the trees of
// its tree items in order. The play screen publishes one while a level runs.
class WorldTreeRoster : public TreeRoster {
public:
    int GetTreeCount() const override;
    tree* GetTree(int i) const override;
    int GetTreeDrawPriority(const tree* owner) const override;
    void SetTreeClimate(int i, float wetness, float temperature) override;
};

}  // namespace Lumo
