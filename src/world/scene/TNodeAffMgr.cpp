/*
 * Owns the running node animations (affectors) and advances them. It keeps three structures in
 * step: a slot vector walked by Update, a map from each affector to its slot index, and a map from
 * each node to its affectors. The Add functions create an affector only for a non-null node and
 * pass it to Added. An affector removed while Update is walking has its slot nulled and is parked,
 * then deleted once the walk ends. Outside a walk it is deleted at once, and slots are closed up
 * either during the walk or by Compact.
 */
#include "world/scene/TNodeAffMgr.h"

#include <algorithm>

#include "world/scene/TNode.h"

namespace Lumo {

TNodeAffMgr::~TNodeAffMgr() {
    Clear();
}

tnode_aff* TNodeAffMgr::AddBlendTransform(tnode_* node, LumoVector2 position, float angle,
                                          float alpha, LumoVector2 scale, float duration) {
    return node == nullptr
               ? nullptr
               : Added(new blend2transform_aff(node, position, angle, alpha, scale, duration));
}

tnode_aff* TNodeAffMgr::AddBend(tnode_* node, float angle, float duration) {
    return node == nullptr ? nullptr : Added(new bend_aff(node, angle, duration));
}

tnode_aff* TNodeAffMgr::AddLeafFall(tnode_* node, float distance, float swaySpeed, float duration) {
    return node == nullptr ? nullptr
                           : Added(new leaf_fall_aff(node, distance, swaySpeed, duration));
}

tnode_aff* TNodeAffMgr::AddFruitFall(tnode_* node, float distance, float duration) {
    return node == nullptr ? nullptr : Added(new fruit_fall_aff(node, distance, duration));
}

tnode_aff* TNodeAffMgr::AddPulse(tnode_* node, float start, float end, float overshoot,
                                 float duration) {
    return node == nullptr ? nullptr : Added(new pulse_aff(node, start, end, overshoot, duration));
}

tnode_aff* TNodeAffMgr::AddColorize(tnode_* node, const Color& start, const Color& end,
                                    float duration) {
    return node == nullptr ? nullptr : Added(new colorize_aff(node, start, end, duration));
}

tnode_aff* TNodeAffMgr::AddLeafTearOff(tnode_* node, float distance, float duration) {
    return node == nullptr ? nullptr : Added(new leaf_tearoff_aff(node, distance, duration));
}

tnode_aff* TNodeAffMgr::AddBranchTearOff(tnode_* node, float distance, int direction,
                                         float duration) {
    return node == nullptr ? nullptr
                           : Added(new branch_tearoff_aff(node, distance, direction, duration));
}

locust_jump_aff* TNodeAffMgr::AddLocustJump(tnode_* node, const LumoVector2& target, float height,
                                            float duration) {
    return node == nullptr ? nullptr
                           : Added(new locust_jump_aff(node, target, height, true, duration));
}

locust_jump_aff* TNodeAffMgr::AddFlight(tnode_* node, const LumoVector2& target, float height,
                                        float duration) {
    return node == nullptr ? nullptr
                           : Added(new locust_jump_aff(node, target, height, false, duration));
}

rain_aff* TNodeAffMgr::AddRain(tnode_* node, const LumoVector2& direction, float speed, bool fade,
                               float duration) {
    return node == nullptr ? nullptr : Added(new rain_aff(node, direction, speed, fade, duration));
}

void TNodeAffMgr::Append(tnode_aff* affector) {
    // Null affectors and ones already registered are ignored, so no affector holds two slots.
    if (affector == nullptr || mSlots.count(affector) != 0) {
        return;
    }
    mSlots.emplace(affector, mAffectors.size());
    mAffectors.push_back(affector);
    mByNode[affector->get_node()].push_back(affector);
}

void TNodeAffMgr::Update(float dt) {
    if (mWalking) {
        // A walk started from inside a walk only advances: the outer walk
        // closes the slots up and deletes what finished.
        for (size_t index = 0; index < mAffectors.size(); ++index) {
            tnode_aff* affector = mAffectors[index];
            tnode_* node = affector != nullptr ? affector->get_node() : nullptr;
            if (affector != nullptr && !affector->is_finished() &&
                (node == nullptr || !node->is_frozen())) {
                affector->update(dt);
            }
        }
        return;
    }
    // A Discard made from an update's listener while this flag is set parks the affector instead
    // of deleting it under the walk.
    mWalking = true;
    // Closes the slots up as it goes: each running animation moves down to
    // the next free place, so the walk costs one step per animation.
    size_t kept = 0;
    // The size is re-read on each pass, so affectors added by listeners during the walk are
    // advanced in the same walk.
    for (size_t index = 0; index < mAffectors.size(); ++index) {
        tnode_aff* affector = mAffectors[index];
        if (affector != nullptr) {
            tnode_* node = affector->get_node();
            if (node == nullptr || !node->is_frozen()) {
                // Frozen nodes' affectors are not advanced, but they are still kept, and removed
                // if already finished.
                affector->update(dt);
            }
        }
        // Re-read the slot: the update's listener may have removed it.
        affector = mAffectors[index];
        if (affector == nullptr) {
            continue;
        }
        if (affector->is_finished()) {
            // The maps are cleared before the delete, so no entry points to freed memory.
            Forget(affector);
            mAffectors[index] = nullptr;
            delete affector;
            continue;
        }
        if (kept != index) {
            mAffectors[kept] = affector;
            mAffectors[index] = nullptr;
            // The affector's recorded slot follows the move, which keeps Discard pointing at the
            // right place.
            mSlots[affector] = kept;
        }
        ++kept;
    }
    mAffectors.resize(kept);
    // Every slot below kept holds an affector at this point, apart from those nulled by listeners,
    // which the check below handles.
    mEmptySlots = 0;
    mWalking = false;
    // A listener may have emptied slots the walk had already passed.
    if (!mParked.empty()) {
        Compact();
    }
    // Parked affectors are freed only now, when no update of theirs can still be running.
    for (tnode_aff* affector : mParked) {
        delete affector;
    }
    mParked.clear();
}

bool TNodeAffMgr::FinishAffector(tnode_aff* affector) {
    if (affector == nullptr || mSlots.count(affector) == 0) {
        return false;
    }
    // Only the affector's own state changes here. Update removes and deletes it on its next walk
    // once is_finished reports true.
    return affector->finish();
}

void TNodeAffMgr::Forget(tnode_aff* affector) {
    const auto slot = mSlots.find(affector);
    if (slot == mSlots.end()) {
        return;
    }
    mSlots.erase(slot);
    const auto node = mByNode.find(affector->get_node());
    if (node != mByNode.end()) {
        std::vector<tnode_aff*>& ofNode = node->second;
        // The affector is erased from the list of whatever node it reports now.
        ofNode.erase(std::find(ofNode.begin(), ofNode.end(), affector));
        if (ofNode.empty()) {
            mByNode.erase(node);
        }
    }
}

void TNodeAffMgr::Discard(tnode_aff* affector) {
    const auto slot = mSlots.find(affector);
    if (slot == mSlots.end()) {
        return;
    }
    mAffectors[slot->second] = nullptr;
    ++mEmptySlots;
    Forget(affector);
    if (mWalking) {
        // While walking, the slot stays null for the walk or Compact to close up.
        affector->detach();
        mParked.push_back(affector);
    } else {
        delete affector;
    }
}

void TNodeAffMgr::CompactWhenSparse() {
    // For example, 40 slots with 21 empty are compacted. 30 slots with 15 empty are not, because
    // 30 is not greater than 30.
    if (!mWalking && mEmptySlots > 16 && mEmptySlots * 2 > mAffectors.size()) {
        Compact();
    }
}

void TNodeAffMgr::Compact() {
    size_t kept = 0;
    // The surviving affectors keep their relative order, and each recorded slot is updated to its
    // new place.
    for (tnode_aff* affector : mAffectors) {
        if (affector != nullptr) {
            mSlots[affector] = kept;
            mAffectors[kept++] = affector;
        }
    }
    mAffectors.resize(kept);
    mEmptySlots = 0;
}

void TNodeAffMgr::RemoveNodeAffectors(tnode_* node) {
    const auto found = mByNode.find(node);
    if (found == mByNode.end()) {
        return;
    }
    // Discarding changes the node's list: work from a copy of it.
    const std::vector<tnode_aff*> ofNode = found->second;
    for (tnode_aff* affector : ofNode) {
        Discard(affector);
    }
    CompactWhenSparse();
}

void TNodeAffMgr::Clear() {
    // Slots are walked from the end, and empty ones are skipped.
    for (size_t index = mAffectors.size(); index-- > 0;) {
        if (mAffectors[index] != nullptr) {
            Discard(mAffectors[index]);
        }
    }
    // During a walk the nulled slots are left for the walk's own resize to trim.
    if (!mWalking) {
        mAffectors.clear();
        mEmptySlots = 0;
    }
}

bool TNodeAffMgr::HasAffectors(tnode_* node) const {
    return mByNode.count(node) != 0;
}

bool TNodeAffMgr::IsBlending(tnode_* node) const {
    const auto found = mByNode.find(node);
    if (found == mByNode.end()) {
        return false;
    }
    return std::any_of(found->second.begin(), found->second.end(),
                       [](const tnode_aff* affector) { return affector->get_kind() == 0; });
}

size_t TNodeAffMgr::GetCount() const {
    // This counts mSlots, so nulled slots and parked affectors are not included.
    return mSlots.size();
}

BlendTransformLaterCmd* MakeBlendTransformCmd(tnode_* node, LumoVector2 position, float angle,
                                              float alpha, LumoVector2 scale, float duration) {
    // The manager instance is fetched now, while AddBlendTransform and its arguments are kept for
    // the command to run later.
    return new BlendTransformLaterCmd(TNodeAffMgr::GetInstance(), &TNodeAffMgr::AddBlendTransform,
                                      node, position, angle, alpha, scale, duration);
}

PulseLaterCmd* MakePulseCmd(tnode_* node, float start, float end, float overshoot, float duration) {
    return new PulseLaterCmd(TNodeAffMgr::GetInstance(), &TNodeAffMgr::AddPulse, node, start, end,
                             overshoot, duration);
}

}  // namespace Lumo
