#pragma once

#include <vector>

#include "world/levels/LevelDesc.h"

namespace Lumo {

class titem_tree;
class titem_upgrade;

// The running level: its description and the trees and garden devices that
// stand in it. The items belong to the level manager; the lists borrow them.
class tworld {
public:
    tworld() = default;
    tworld(const tworld&) = delete;
    tworld& operator=(const tworld&) = delete;
    virtual ~tworld() = default;

    // Ends the tree items' manure and anti-pest, then empties both lists;
    // the level description stays.
    void reset();

    int get_tree_item_count() const { return static_cast<int>(mTreeItems.size()); }
    // i must be below the count.
    titem_tree* get_tree_item(int i) const { return mTreeItems[i]; }
    void add_tree_item(titem_tree* tree) { mTreeItems.push_back(tree); }
    const std::vector<titem_upgrade*>& get_upgrade_devices() const { return mUpgradeDevices; }
    void add_upgrade_device(titem_upgrade* device) { mUpgradeDevices.push_back(device); }
    void clear_upgrade_devices() { mUpgradeDevices.clear(); }

    // The running level's description; the empty level record when no level
    // runs.
    LevelDesc level;

private:
    std::vector<titem_tree*> mTreeItems;
    std::vector<titem_upgrade*> mUpgradeDevices;
};

}  // namespace Lumo
