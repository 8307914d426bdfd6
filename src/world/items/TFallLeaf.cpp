/*
 * Handles what a caught leaf-like item does. grab freezes its look and fall and tells the
 * listener. drop_on either applies the item's kind to a ready leaf bud or lets it fall again.
 * apply_to grows one leaf, a spray of leaves, or a golden or money leaf. A spray spreads its extra
 * growth through tbonus_spray::grow_leaves, over the bud's tree first and then the world's trees.
 */
#include "world/items/TFallLeaf.h"

#include <algorithm>
#include <vector>

#include "world/items/ItemLevel.h"
#include "world/items/TItemTree.h"
#include "world/items/TWorld.h"
#include "world/scene/TNodeAffMgr.h"
#include "world/toolkit/RandomTable.h"
#include "world/tree/TShape.h"
#include "world/tree/TTree.h"
#include "world/tree/TTreeShapes.h"

namespace Lumo {

namespace {

constexpr int kSpecialLeafMark = 2;

// The number of extra buds a spray of that type grows; 0 for other types.
int SprayCount(int type) {
    // Types 1, 2 and 3 grow 2, 4 and 6 extra buds.
    return type >= 1 && type <= 3 ? 2 * type : 0;
}

// The bud grows when it is a ready bud whose leaf has not grown.
bool IsFreeBud(tshape* shape) {
    return shape->is_ready() && !shape->is_grown();
}

}  // namespace

tfall_leaf::tfall_leaf(const titem_templ& templ, const FallingItemDesc& kind)
    : tfall_itm(templ, kind) {}

void tfall_leaf::grab() {
    if (timg* look = get_drawable().get_current()) {
        look->set_anim_time(kHeldLookTime);
    }
    // The drawable stops advancing so the held frame stays, and removing the node's affectors
    // stops any fall added in drop_on.
    get_drawable().set_update_enabled(false);
    if (TNodeAffMgr* animations = TNodeAffMgr::GetInstance()) {
        animations->RemoveNodeAffectors(this);
    }
    if (mListener != nullptr) {
        mListener->on_item_grabbed(this);
    }
    stop_fading();
}

void tfall_leaf::drop_on(tshape* shape) {
    if (shape != nullptr && shape->get_kind() == tshape::kLeafBud && shape->is_ready()) {
        if (mListener != nullptr) {
            mListener->on_item_attached(this);
        }
        // The cast relies on every shape of kind kLeafBud being a tleafovary.
        apply_to(static_cast<tleafovary*>(shape));
        return;
    }
    if (mListener != nullptr) {
        mListener->on_item_dropped(this);
    }
    get_drawable().set_update_enabled(true);
    if (TNodeAffMgr* animations = TNodeAffMgr::GetInstance()) {
        // The middle argument is drawn at random between 0.3 and 1.0 for each drop.
        animations->AddLeafFall(this, kFallDistance, 0.3f + 0.7f * RandomTable::NextFloat(),
                                kFallDuration);
    }
}

void tfall_leaf::apply_to(tleafovary* bud) {
    if (bud == nullptr) {
        return;
    }
    const int type = get_kind().type;
    if (type == 0) {
        set_alive(false);
        bud->grow();
    } else if (const int count = SprayCount(type); count > 0) {
        burst_bubbles();
        bud->grow();
        tbonus_spray::grow_leaves(bud->get_tree(), count);
    } else if (type == 4) {
        grow_special_leaf(bud, tleaf::kGoldenLeaf);
    } else if (type == 5) {
        grow_special_leaf(bud, tleaf::kMoneyLeaf);
    }
}

void tfall_leaf::grow_special_leaf(tleafovary* bud, const char* picture) {
    set_alive(false);
    // The item is used up even when the bud is no longer free, and then nothing grows.
    if (!bud->is_ready() || bud->is_grown()) {
        return;
    }
    bud->grow();
    if (tleaf* leaf = bud->get_linked_leaf()) {
        leaf->get_drawable().set_anim(picture, -1, 0.0f);
        leaf->set_special_fruits(kSpecialLeafMark);
    }
}

void tbonus_spray::grow_leaves(tree* target, int count) {
    std::vector<tree*> trees;
    if (target != nullptr) {
        trees.push_back(target);
    }
    // The target's tree comes first; the world's trees follow in order, skipping the target so no
    // tree is visited twice.
    if (ItemLevel* levels = ItemLevel::GetInstance()) {
        tworld& world = levels->GetWorld();
        for (int i = 0; i < world.get_tree_item_count(); ++i) {
            tree* other = &world.get_tree_item(i)->get_tree();
            if (std::find(trees.begin(), trees.end(), other) == trees.end()) {
                trees.push_back(other);
            }
        }
    }
    int grown = 0;
    for (tree* each : trees) {
        std::vector<tshape*> buds;
        tshape::collect_by_kind(each->get_trunk(), tshape::kLeafBud, buds);
        std::vector<tshape*> waiting;
        for (tshape* bud : buds) {
            // The count is checked before each bud, so growth stops as soon as count buds have
            // grown across all trees.
            if (grown >= count) {
                return;
            }
            if (!IsFreeBud(bud)) {
                continue;
            }
            const tshape* parent = bud->get_parent();
            // Buds on the trunk grow at once; the others wait until every trunk bud of this tree
            // has been tried. With count 4 and a tree holding one free trunk bud and two other
            // free buds, those three grow and the fourth comes from the next tree.
            if (parent != nullptr && parent->get_kind() == tshape::kTrunk) {
                bud->grow();
                ++grown;
            } else {
                waiting.push_back(bud);
            }
        }
        for (tshape* bud : waiting) {
            if (grown >= count) {
                return;
            }
            bud->grow();
            ++grown;
        }
    }
}

}  // namespace Lumo
