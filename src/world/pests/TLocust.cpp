/*
 * Drives the locust. With no target it picks a leaf on any level tree and queues a jump whose
 * landing point follows that leaf each frame through a node affector; between jumps the locust is
 * pinned to its leaf. On the leaf it eats. A withered or ungrown target makes it stay a while, and
 * the stay's end clears the target, so the next empty queue jumps again.
 */
#include "world/pests/TLocust.h"

#include <vector>

#include "world/scene/TNodeAffMgr.h"
#include "world/toolkit/RandomTable.h"
#include "world/tree/TShape.h"
#include "world/tree/TTree.h"
#include "world/tree/TTreeShapes.h"

namespace Lumo {

namespace {

constexpr float kJumpHeight = 100.0f;

// Entry of a random integer pick; none for an empty list, before any modulo.
tshape* pick(const std::vector<tshape*>& list) {
    if (list.empty()) {
        return nullptr;
    }
    return list[RandomTable::NextInt() % static_cast<int>(list.size())];
}

}  // namespace

tlocust::tlocust(const titem_templ& templ, const PestDesc& kind) : tpest(templ, kind) {
    // Unlike the other pests, the locust moves from the start: its base
    // image's animation 0 plays at once.
    play_image(kSlotBase, 0.0f);
}

void tlocust::update(float dt) {
    if (get_queue().IsEmpty()) {
        choose_next_cmd();
    }
    // Between jumps the locust is snapped to its target every frame, so it rides the leaf as the
    // tree moves it.
    if (mJump == nullptr && get_target() != nullptr) {
        set_world_position_2d(get_target()->get_world_position_2d());
    }
    tpest::update(dt);
}

void tlocust::die() {
    // Only an active locust dies. The jump is forgotten because kill discarded the queue that held
    // it.
    if (is_active()) {
        kill();
        mJump = nullptr;
    }
}

void tlocust::choose_next_cmd() {
    if (!is_active()) {
        return;
    }
    get_queue().Clear(false);
    if (tshape* target = get_target()) {
        if (target->Has(tshape::kWithered) || !target->Has(tshape::kGrown)) {
            const float r = RandomTable::NextFloat();
            // Example: r of 0.5 with move_speed 2 gives a stay of 1.5 * 0.5 = 0.75 seconds.
            get_queue().Add(new tpest_stay_cmd(this, (1.0f + r) * time_factor(), 0.0f));
        } else {
            // An eaten leaf is withered, so the next choice here stays and then retargets.
            get_queue().Add(new tpest_eat_cmd(this, get_kind().eat_time));
        }
        return;
    }
    tshape* target = choose_target();
    if (target == nullptr) {
        return;
    }
    set_target(target);
    take_priority_of(target);
    // The jump takes 2 seconds scaled by move speed and rises to kJumpHeight.
    mJump = new tlocust_jump_cmd(this, kJumpHeight, 2.0f * time_factor());
    get_queue().Add(mJump);
}

tshape* tlocust::choose_target() {
    if (mJump != nullptr) {
        return nullptr;
    }
    std::vector<tshape*> branches;
    for (tree* owner : level_trees()) {
        if (tshape* trunk = owner->get_trunk()) {
            tshape::collect_if(trunk, branches, [](tshape* shape) {
                return shape->get_kind() == tshape::kBranch && !shape->Has(tshape::kWithered);
            });
        }
    }
    std::vector<tshape*> leafy;
    for (tshape* branch : branches) {
        std::vector<tshape*> leaves;
        tshape::collect_grown_leaves(branch, leaves);
        if (!leaves.empty()) {
            leafy.push_back(branch);
        }
    }
    // Branches with grown leaves are preferred. The leaf picked under the chosen branch may be any
    // leaf, and a branch with no leaves gives no target.
    tshape* branch = pick(leafy.empty() ? branches : leafy);
    if (branch == nullptr) {
        return nullptr;
    }
    std::vector<tshape*> leaves;
    tshape::collect_by_kind(branch, tshape::kLeaf, leaves);
    return pick(leaves);
}

void tlocust::on_leaf_removed(tshape* shape) {
    if (shape == nullptr || shape != get_target()) {
        return;
    }
    set_target(nullptr);
    // When not jumping, a new choice is made at once. Mid-jump, the landing point moves to the
    // trunk, and since the target is now null the jump stops following any leaf.
    if (mJump == nullptr) {
        choose_next_cmd();
        return;
    }
    tree* owner = shape->get_tree();
    if (mJump->get_affector() != nullptr && owner != nullptr && owner->get_trunk() != nullptr) {
        mJump->get_affector()->set_target(owner->get_trunk()->get_world_position_2d());
    }
}

void tlocust::on_branch_removed(tshape* shape) {
    if (shape == nullptr) {
        return;
    }
    std::vector<tshape*> gone;
    tshape::collect_all(shape, gone);
    for (tshape* part : gone) {
        if (part->get_kind() == tshape::kLeaf && part == get_target()) {
            on_leaf_removed(part);
        }
    }
}

// ---- jumping

tlocust_jump_cmd::tlocust_jump_cmd(tlocust* pest, float height, float duration)
    : mPest(pest), mDuration(duration), mHeight(height) {
    SetAutoCreateChildQueue(true);
}

int tlocust_jump_cmd::OnPhase(int phase) {
    if (phase == kPhaseStart) {
        mPest->play_image(tpest::kSlotJump, 0.0f);
        tshape* target = mPest->get_target();
        // A jump with no target is refused.
        if (target == nullptr) {
            return kRefuse;
        }
        if (TNodeAffMgr* affectors = TNodeAffMgr::GetInstance()) {
            mAffector = affectors->AddLocustJump(mPest, target->get_world_position_2d(), mHeight,
                                                 mDuration);
        }
        // Without an affector, the jump finishes on its first update instead of waiting for a
        // finish callback.
        if (mAffector != nullptr) {
            mAffector->set_listener(this);
        } else {
            mDone = true;
        }
        return kRun;
    }
    if (phase == kPhaseEnd) {
        if (mAffector != nullptr) {
            mAffector->set_listener(nullptr);
        }
        // Clearing the pest's jump lets update resume pinning the locust to its target.
        mPest->set_jump(nullptr);
    }
    return kRun;
}

bool tlocust_jump_cmd::Update(float) {
    if (mAffector != nullptr && mPest->get_target() != nullptr) {
        mAffector->set_target(mPest->get_target()->get_world_position_2d());
    }
    return mDone;
}

void tlocust_jump_cmd::on_affector_finished(tnode_aff* affector) {
    // Only the affector that this jump created can end it.
    if (affector == mAffector) {
        mDone = true;
        mAffector = nullptr;
    }
}

}  // namespace Lumo
