/*
 * Ends each listed tree item's manure and anti-pest, skipping null entries, then empties the tree
 * and device lists.
 */
#include "world/items/TWorld.h"

#include "world/items/TItemTree.h"

namespace Lumo {

void tworld::reset() {
    for (titem_tree* tree : mTreeItems) {
        if (tree == nullptr) {
            continue;
        }
        tree->set_manure_target(0.0f);
        tree->set_anti_pest(0.0f);
    }
    mTreeItems.clear();
    mUpgradeDevices.clear();
}

}  // namespace Lumo
