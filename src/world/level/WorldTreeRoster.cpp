/*
 * Answers the tree roster's questions from the level manager's world, by index into its tree
 * items: their count, their trees, their climate, and the draw priority of a tree's owner item.
 */
#include "world/level/WorldTreeRoster.h"

#include "world/items/TItemTree.h"
#include "world/level/TLevelMgr.h"
#include "world/tree/TTree.h"

namespace Lumo {

int WorldTreeRoster::GetTreeCount() const {
    TLevelMgr* levels = TLevelMgr::GetInstance();
    // Gives a count of 0 when there is no level manager instance.
    return levels != nullptr ? levels->GetWorld().get_tree_item_count() : 0;
}

tree* WorldTreeRoster::GetTree(int i) const {
    return &TLevelMgr::GetInstance()->GetWorld().get_tree_item(i)->get_tree();
}

int WorldTreeRoster::GetTreeDrawPriority(const tree* owner) const {
    // A null tree, or one without an owner item, gets priority 0.
    const titem_tree* item = owner != nullptr ? owner->get_owner_item() : nullptr;
    return item != nullptr ? item->get_draw_priority() : 0;
}

void WorldTreeRoster::SetTreeClimate(int i, float wetness, float temperature) {
    TLevelMgr::GetInstance()->GetWorld().get_tree_item(i)->set_climate(wetness, temperature);
}

}  // namespace Lumo
