/*
 * Runs four periodic timers over a tree's shapes: one withers a random grown leaf, one tears
 * leaves off, one withers the barest branch, and one tears withered branches off and regrows them.
 * Each update adds dt to an elapsed counter and compares it with a period; the leaf timers choose
 * their period by whether the tree is comfortable, and the branch timers zero the counter on every
 * comfortable tick. Tearing never moves the live shape. A copy is attached to the trunk, marked
 * detached and given a fall affector, then kept in a falling list and deleted once the affector
 * manager holds no affectors for it.
 */
#include "world/tree/TreeTimers.h"

#include <algorithm>

#include "world/scene/TNodeAffMgr.h"
#include "world/toolkit/RandomTable.h"
#include "world/tree/TShapeMgr.h"
#include "world/tree/TTree.h"
#include "world/tree/TTreeShapes.h"

namespace Lumo {

namespace {

constexpr float kTearOffDistance = 100.0f;
constexpr float kLeafTearOffSeconds = 1.0f;
constexpr float kBranchTearOffSeconds = 1.4f;
constexpr int kBranchTries = 10;

// Callers must pass a non-empty list, since an empty one would make the modulo divide by zero.
tshape* pick_random(const std::vector<tshape*>& shapes) {
    return shapes[static_cast<size_t>(RandomTable::NextInt()) % shapes.size()];
}

// Deletes the copies whose falling animation is over.
void delete_landed_copies(std::vector<tshape*>& falling) {
    const TNodeAffMgr* affectors = TNodeAffMgr::GetInstance();
    for (auto copy = falling.begin(); copy != falling.end();) {
        // A copy with no affectors left has finished falling; with no affector manager at all,
        // every copy is deleted on the first call.
        if (affectors == nullptr || !affectors->HasAffectors(*copy)) {
            tree::delete_shape(*copy);
            // erase returns the element after the removed one, so the iterator stays valid while
            // deleting.
            copy = falling.erase(copy);
        } else {
            ++copy;
        }
    }
}

bool contains(const std::vector<tshape*>& shapes, const tshape* shape) {
    return std::find(shapes.begin(), shapes.end(), shape) != shapes.end();
}

}  // namespace

void leafs_wither::update(float dt) {
    mElapsed += dt;
    const bool comfortable = mTree->is_comfortable();
    if (mElapsed <= (comfortable ? mPeriod : mBadPeriod)) {
        return;
    }
    // The counter restarts before the checks below, so a tree without a trunk or leaves, or a
    // skipped leaf, waits a full period before the next try.
    mElapsed = 0.0f;
    if (mTree->get_trunk() == nullptr) {
        return;
    }
    std::vector<tshape*> leaves;
    tshape::collect_grown_leaves(mTree->get_trunk(), leaves);
    if (leaves.empty()) {
        return;
    }
    auto* leaf = static_cast<tleaf*>(pick_random(leaves));
    // There is one random pick per period. A cross-fading leaf, or a special leaf while the tree
    // is comfortable, means no leaf withers this time rather than a second pick.
    if (leaf->in_cross_fade() || (comfortable && leaf->is_special())) {
        return;
    }
    tree::wither_leaf(leaf, 1.0f);
    if (tree_listener* listener = mTree->get_listener()) {
        listener->on_leaf_withered(leaf);
    }
}

void leafs_tear_off::update(float dt) {
    mElapsed += dt;
    if (mElapsed > (mTree->is_comfortable() ? mPeriod : mBadPeriod)) {
        if (mTree->get_trunk() != nullptr) {
            std::vector<tshape*> leaves;
            tshape::collect_tearable_leaves(mTree->get_trunk(), leaves);
            if (!leaves.empty()) {
                tear_off_leaf(pick_random(leaves));
            }
        }
        mElapsed = 0.0f;
    }
    // Iterates over a copy because tear_off_leaf removes each leaf it drops from mQueue; leaves it
    // refuses stay queued and are tried again on the next update.
    const std::vector<tshape*> queued = mQueue;
    for (tshape* leaf : queued) {
        tear_off_leaf(leaf);
    }
    delete_finished();
}

void leafs_tear_off::queue_leaf(tshape* leaf) {
    // Null leaves, leaves already queued and the falling copies themselves are ignored.
    if (leaf != nullptr && !contains(mQueue, leaf) && !contains(mFalling, leaf)) {
        mQueue.push_back(leaf);
    }
}

// Collects every shape under root and drops each queued entry found among them, so the queue keeps
// no pointer into a subtree about to be deleted.
void leafs_tear_off::forget_queued_in(tshape* root) {
    std::vector<tshape*> subtree;
    tshape::collect_all(root, subtree);
    mQueue.erase(std::remove_if(mQueue.begin(), mQueue.end(),
                                [&subtree](tshape* leaf) { return contains(subtree, leaf); }),
                 mQueue.end());
}

bool leafs_tear_off::tear_off_leaf(tshape* leaf) {
    if (leaf->is_animated() || leaf->in_cross_fade()) {
        return false;
    }
    // std::remove shifts the kept entries forward and erase trims the tail, removing every
    // occurrence of the leaf.
    mQueue.erase(std::remove(mQueue.begin(), mQueue.end(), leaf), mQueue.end());
    if (tree_listener* listener = mTree->get_listener()) {
        listener->on_leaf_torn_off(leaf);
    }
    // The falling copy is what the player sees drop. It is placed at the leaf's world position and
    // angle and pushed 100 units over 1 second by the affector, while the original stays on the
    // tree and is reset below.
    if (tshape* copy = TShapeMgr::CopyShape(leaf)) {
        tree::attach(copy, mTree->get_trunk(), false);
        copy->Set(tshape::kDetached, true);
        copy->show_anim_if_more_than(1, 1, 0.0f);
        copy->set_world_position_2d(leaf->get_world_position_2d());
        copy->set_world_angle_2d(leaf->get_world_angle_2d());
        if (TNodeAffMgr* affectors = TNodeAffMgr::GetInstance()) {
            affectors->AddLeafTearOff(copy, kTearOffDistance, kLeafTearOffSeconds);
        }
        mFalling.push_back(copy);
    }
    leaf->reset();
    tshape* parent = leaf->get_parent();
    // Only while the tree is comfortable and the parent is not withered, the bud linked to this
    // leaf is reset as well; the loop stops at the first match.
    if (parent != nullptr && !parent->is_withered() && mTree->is_comfortable()) {
        for (tshape* child = parent->get_first_child(); child != nullptr;
             child = child->get_next_sibling()) {
            if (child->get_kind() == tshape::kLeafBud &&
                static_cast<tleafovary*>(child)->get_linked_leaf() == leaf) {
                child->reset();
                break;
            }
        }
    }
    return true;
}

void leafs_tear_off::delete_finished() {
    delete_landed_copies(mFalling);
}

void branches_wither::update(float dt) {
    mElapsed += dt;
    // Zeroing on every comfortable tick means the period only counts an unbroken bad stretch.
    if (mTree->is_comfortable()) {
        mElapsed = 0.0f;
    }
    if (mElapsed <= mPeriod) {
        return;
    }
    if (tshape* branch = choose_branch()) {
        mTree->wither_branch(branch);
    }
    mElapsed = 0.0f;
}

tshape* branches_wither::choose_branch() {
    if (mTree->get_trunk() == nullptr) {
        return nullptr;
    }
    struct Candidate {
        tshape* branch;
        float ratio;
        size_t branches;
    };
    std::vector<tshape*> witherable;
    tshape::collect_witherable_branches(mTree->get_trunk(), witherable);
    std::vector<Candidate> candidates;
    for (tshape* branch : witherable) {
        std::vector<tshape*> leaves;
        std::vector<tshape*> buds;
        std::vector<tshape*> branches;
        tshape::collect_grown_leaves(branch, leaves);
        tshape::collect_ready_buds(branch, buds);
        tshape::collect_by_kind(branch, tshape::kBranch, branches);
        // This is the ratio of grown leaves to ready buds, or 1 when no bud is ready. Example: 2
        // leaves on 4 buds gives 0.5, so that branch is chosen before one with 3 leaves on 3 buds
        // at 1.0.
        const float ratio =
            buds.empty() ? 1.0f
                         : static_cast<float>(leaves.size()) / static_cast<float>(buds.size());
        candidates.push_back({branch, ratio, branches.size()});
    }
    // The barest branch goes first: fewest grown leaves for the buds it has
    // ready, then the smaller one.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) {
                         if (a.ratio != b.ratio) {
                             return a.ratio < b.ratio;
                         }
                         return a.branches < b.branches;
                     });
    // stable_sort keeps collection order among full ties, so the earliest collected branch wins;
    // with no witherable branch the result is null.
    return candidates.empty() ? nullptr : candidates.front().branch;
}

void branches_tear_off::update(float dt) {
    mElapsed += dt;
    if (mTree->is_comfortable()) {
        mElapsed = 0.0f;
    }
    if (mElapsed > mPeriod && mTree->get_trunk() != nullptr) {
        std::vector<tshape*> withered;
        tshape::collect_withered_branches(mTree->get_trunk(), withered);
        // Makes up to 10 random picks, repeats possible. A branch whose parent is withered too is
        // skipped, so the tear happens at the top withered branch. A successful tear returns at
        // once, so the reset and delete_finished below do not run this tick.
        for (int attempt = 0; !withered.empty() && attempt < kBranchTries; ++attempt) {
            tshape* branch = pick_random(withered);
            if (branch->get_parent() != nullptr && branch->get_parent()->is_withered()) {
                continue;
            }
            tear_off_branch(branch);
            return;
        }
        // After 10 skipped picks, or with nothing to pick, the period starts over.
        mElapsed = 0.0f;
    }
    delete_finished();
}

void branches_tear_off::tear_off_branch(tshape* branch) {
    if (branch->in_cross_fade()) {
        return;
    }
    if (tree_listener* listener = mTree->get_listener()) {
        listener->on_branch_torn_off(branch);
    }
    // Restarts the branch-wither timer, so the next branch withers a full period after this tear.
    mTree->get_branches_wither().restart();
    // The copy must be made before regrow_branch, which deletes the original. The copy is withered
    // and pushed 100 units over 1.4 seconds opposite to the sign of the branch's swing angle, or
    // straight with none. Every shape in its subtree is marked detached.
    if (tshape* copy = TShapeMgr::CopyShape(branch)) {
        tree::attach(copy, mTree->get_trunk(), false);
        copy->set_world_position_2d(branch->get_world_position_2d());
        copy->set_world_angle_2d(branch->get_world_angle_2d());
        mTree->wither_branch(copy);
        const float turn = tree::swing_angle(branch, 0.4f);
        const int direction = turn > 0.0f ? -1 : (turn < 0.0f ? 1 : 0);
        if (TNodeAffMgr* affectors = TNodeAffMgr::GetInstance()) {
            affectors->AddBranchTearOff(copy, kTearOffDistance, direction, kBranchTearOffSeconds);
        }
        std::vector<tshape*> subtree;
        tshape::collect_all(copy, subtree);
        for (tshape* shape : subtree) {
            shape->Set(tshape::kDetached, true);
        }
        mFalling.push_back(copy);
    }
    tshape* young = mTree->regrow_branch(branch);
    // In a bad climate the buds of the young branch start fully transparent.
    if (young != nullptr && !mTree->is_comfortable()) {
        for (tshape* child = young->get_first_child(); child != nullptr;
             child = child->get_next_sibling()) {
            if (child->get_kind() == tshape::kLeafBud) {
                child->set_alpha(0.0f);
            }
        }
    }
}

void branches_tear_off::delete_finished() {
    delete_landed_copies(mFalling);
}

}  // namespace Lumo
