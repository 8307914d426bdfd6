#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

#include "world/scene/TNodeAffMgr.h"
#include "world/tree/TShapeMgr.h"
#include "world/tree/TTree.h"
#include "world/tree/TTreeShapes.h"
#include "world/tree/TreeTimers.h"

// The tree's withering and regrowing of its shapes, used by its timers.
namespace Lumo {

namespace {

constexpr float kWitherSeconds = 1.0f;
constexpr float kFadeSeconds = 0.6f;
const Color kWitheredGrey(73, 73, 73, 255);

}  // namespace

void tree::wither_leaf(tshape* leaf, float crossFade) {
    if (leaf == nullptr) {
        return;
    }
    leaf->show_anim_if_more_than(1, 1, crossFade);
    leaf->Set(tshape::kWithered, true);
}

void tree::wither_branch(tshape* branch) {
    if (branch == nullptr) {
        return;
    }
    TNodeAffMgr* affectors = TNodeAffMgr::GetInstance();
    std::vector<tshape*> branches;
    tshape::collect_by_kind(branch, tshape::kBranch, branches);
    for (tshape* shape : branches) {
        shape->Set(tshape::kWithered, true);
        if (shape->get_anim_count() >= 2) {
            shape->get_drawable().change_anim(1, kWitherSeconds);
        } else if (timg* image = shape->get_drawable().get_current();
                   image != nullptr && affectors != nullptr) {
            affectors->AddColorize(shape, image->get_color(), kWitheredGrey, kFadeSeconds);
        }
    }
    std::vector<tshape*> buds;
    tshape::collect_by_kind(branch, tshape::kLeafBud, buds);
    for (tshape* bud : buds) {
        if (affectors != nullptr) {
            affectors->AddBlendTransform(bud, bud->get_position_2d(), bud->get_angle_2d(), 0.0f,
                                         bud->get_scale_2d(), kFadeSeconds);
        }
    }
    std::vector<tshape*> leaves;
    tshape::collect_by_kind(branch, tshape::kLeaf, leaves);
    for (tshape* leaf : leaves) {
        wither_leaf(leaf, kWitherSeconds);
    }
    if (mListener != nullptr) {
        mListener->on_branch_withered(branch);
    }
    mBranchesTearOff->restart();
}

void tree::forget_shapes_of(tshape* root) {
    mLeafsTearOff->forget_queued_in(root);
    std::vector<tshape*> subtree;
    tshape::collect_all(root, subtree);
    // A bend started in the subtree reaches up into the ancestors outside it:
    // its swing is ended, so that they turn back and come to rest instead of
    // being held bent. The animations on the subtree's own shapes go with
    // the shapes.
    const std::unordered_set<const tshape*> inSubtree(subtree.begin(), subtree.end());
    std::vector<SwingRecord*> ending;
    for (const std::unique_ptr<SwingRecord>& record : mSwingRecords) {
        if (inSubtree.count(record->node) != 0) {
            ending.push_back(record.get());
        }
    }
    for (SwingRecord* record : ending) {
        end_swing(record);
    }
}

int tree::first_phase_of(tshape* branch) const {
    int phase = branch->get_phase();
    while (phase > 0 && find_in_phase(phase - 1, branch->get_id()) != nullptr) {
        --phase;
    }
    return phase;
}

tshape* tree::regrow_branch(tshape* branch) {
    tshape* parent = branch != nullptr ? branch->get_parent() : nullptr;
    if (parent == nullptr) {
        return nullptr;
    }
    // The young copy takes the place of the branch and its subtree. Without
    // room for it the branch has left the tree all the same (its falling
    // copy shows it go), and its room is free again.
    const int freed = shapes_in(branch);
    const tshape* earliest = find_in_phase(first_phase_of(branch), branch->get_id());
    tshape* young = nullptr;
    if (earliest != nullptr && take_room_for_copy(earliest, parent, freed)) {
        young = TShapeMgr::CopyShape(earliest);
        if (young == nullptr) {
            give_back_room(shapes_in(earliest));
        }
    } else {
        give_back_room(freed);
    }
    // The swings end while the bends they finish are still running.
    forget_shapes_of(branch);
    if (TNodeAffMgr* affectors = TNodeAffMgr::GetInstance()) {
        affectors->RemoveNodeAffectors(branch);
    }
    if (young != nullptr) {
        attach(young, parent, false);
        young->set_world_position_2d(branch->get_world_position_2d());
        young->set_world_angle_2d(branch->get_world_angle_2d());
    }
    delete_shape(branch);
    if (young != nullptr) {
        clear_subtree(young, true);
    }
    return young;
}

}  // namespace Lumo
