#include "world/scene/TNodeAffMgr.h"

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
    if (affector != nullptr) {
        mAffectors.push_back(affector);
    }
}

void TNodeAffMgr::Update(float dt) {
    const bool outerWalk = !mWalking;
    mWalking = true;
    size_t index = 0;
    while (index < mAffectors.size()) {
        tnode_aff* affector = mAffectors[index];
        if (affector != nullptr) {
            tnode_* node = affector->get_node();
            if (node == nullptr || !node->is_frozen()) {
                affector->update(dt);
            }
        }
        // Re-read the slot: the update's listener may have removed it.
        affector = mAffectors[index];
        if (affector == nullptr) {
            mAffectors.erase(mAffectors.begin() + static_cast<std::ptrdiff_t>(index));
        } else if (affector->is_finished()) {
            mAffectors.erase(mAffectors.begin() + static_cast<std::ptrdiff_t>(index));
            delete affector;
        } else {
            ++index;
        }
    }
    if (outerWalk) {
        mWalking = false;
        for (tnode_aff* affector : mParked) {
            delete affector;
        }
        mParked.clear();
    }
}

bool TNodeAffMgr::FinishAffector(tnode_aff* affector) {
    if (affector == nullptr) {
        return false;
    }
    for (tnode_aff* running : mAffectors) {
        if (running == affector) {
            return affector->finish();
        }
    }
    return false;
}

void TNodeAffMgr::Discard(size_t index) {
    tnode_aff* affector = mAffectors[index];
    if (mWalking) {
        affector->detach();
        mParked.push_back(affector);
        mAffectors[index] = nullptr;
    } else {
        mAffectors.erase(mAffectors.begin() + static_cast<std::ptrdiff_t>(index));
        delete affector;
    }
}

void TNodeAffMgr::RemoveNodeAffectors(tnode_* node) {
    size_t index = 0;
    while (index < mAffectors.size()) {
        tnode_aff* affector = mAffectors[index];
        if (affector != nullptr && affector->get_node() == node) {
            Discard(index);
            if (mWalking) {
                ++index;
            }
        } else {
            ++index;
        }
    }
}

void TNodeAffMgr::Clear() {
    for (size_t index = mAffectors.size(); index-- > 0;) {
        if (mAffectors[index] != nullptr) {
            Discard(index);
        }
    }
}

bool TNodeAffMgr::HasAffectors(tnode_* node) const {
    for (tnode_aff* affector : mAffectors) {
        if (affector != nullptr && affector->get_node() == node) {
            return true;
        }
    }
    return false;
}

bool TNodeAffMgr::IsBlending(tnode_* node) const {
    for (tnode_aff* affector : mAffectors) {
        if (affector != nullptr && affector->get_node() == node && affector->get_kind() == 0) {
            return true;
        }
    }
    return false;
}

size_t TNodeAffMgr::GetCount() const {
    size_t count = 0;
    for (tnode_aff* affector : mAffectors) {
        if (affector != nullptr) {
            ++count;
        }
    }
    return count;
}

BlendTransformLaterCmd* MakeBlendTransformCmd(tnode_* node, LumoVector2 position, float angle,
                                              float alpha, LumoVector2 scale, float duration) {
    return new BlendTransformLaterCmd(TNodeAffMgr::GetInstance(), &TNodeAffMgr::AddBlendTransform,
                                      node, position, angle, alpha, scale, duration);
}

PulseLaterCmd* MakePulseCmd(tnode_* node, float start, float end, float overshoot, float duration) {
    return new PulseLaterCmd(TNodeAffMgr::GetInstance(), &TNodeAffMgr::AddPulse, node, start, end,
                             overshoot, duration);
}

}  // namespace Lumo
