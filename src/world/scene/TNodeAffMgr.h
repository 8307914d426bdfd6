#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "render/Color.h"
#include "world/scene/NodeAffectors.h"
#include "world/toolkit/CmdCallFunctions.h"
#include "world/toolkit/Singleton.h"

namespace Lumo {

// The owner of every running node animation of the scene: makes them by
// kind, advances them once per frame and deletes each one in the walk in
// which it reports finished. Published as the one instance while it lives.
// The animations are kept in the order they were added, and indexed by node
// and by themselves, so that the questions asked for one node, finishing or
// removing one, cost the same however many animations run.
class TNodeAffMgr : public Singleton<TNodeAffMgr> {
public:
    TNodeAffMgr() = default;
    // Deletes every animation without finishing it.
    ~TNodeAffMgr() override;

    // Each creator answers none, making nothing, for no node.
    tnode_aff* AddBlendTransform(tnode_* node, LumoVector2 position, float angle, float alpha,
                                 LumoVector2 scale, float duration);
    tnode_aff* AddBend(tnode_* node, float angle, float duration);
    tnode_aff* AddLeafFall(tnode_* node, float distance, float swaySpeed, float duration);
    tnode_aff* AddFruitFall(tnode_* node, float distance, float duration);
    tnode_aff* AddPulse(tnode_* node, float start, float end, float overshoot, float duration);
    tnode_aff* AddColorize(tnode_* node, const Color& start, const Color& end, float duration);
    tnode_aff* AddLeafTearOff(tnode_* node, float distance, float duration);
    tnode_aff* AddBranchTearOff(tnode_* node, float distance, int direction, float duration);
    // A jump whose image frames follow the arc.
    locust_jump_aff* AddLocustJump(tnode_* node, const LumoVector2& target, float height,
                                   float duration);
    // The same arc with the image animating by itself.
    locust_jump_aff* AddFlight(tnode_* node, const LumoVector2& target, float height,
                               float duration);
    rain_aff* AddRain(tnode_* node, const LumoVector2& direction, float speed, bool fade,
                      float duration);
    // Takes over an animation made elsewhere.
    void Append(tnode_aff* affector);

    // Advances every animation of a node that is not frozen, then deletes
    // the finished ones. Animations appended meanwhile run in the same walk.
    void Update(float dt);
    // Finishes a running animation; false for one that is not running.
    bool FinishAffector(tnode_aff* affector);
    // Deletes the node's animations without finishing them.
    void RemoveNodeAffectors(tnode_* node);
    void Clear();
    bool HasAffectors(tnode_* node) const;
    bool IsBlending(tnode_* node) const;
    size_t GetCount() const;

private:
    template <typename A>
    A* Added(A* affector) {
        Append(affector);
        return affector;
    }
    // Takes the animation out of the order and the indexes; its slot is left
    // empty. Inside a walk an animation is only detached and parked, so the
    // walk (and an animation whose listener removes it) never touches freed
    // memory; outside one it is deleted.
    void Discard(tnode_aff* affector);
    void Forget(tnode_aff* affector);
    // Closes the empty slots up, outside a walk, once they are half of all.
    void CompactWhenSparse();
    void Compact();

    // Running animations in the order they were added; a removed one leaves
    // an empty slot until the next walk or compaction closes it.
    std::vector<tnode_aff*> mAffectors;
    size_t mEmptySlots = 0;
    // Where each running animation stands in mAffectors.
    std::unordered_map<const tnode_aff*, size_t> mSlots;
    // Each node's running animations, in the order they were added.
    std::unordered_map<const tnode_*, std::vector<tnode_aff*>> mByNode;
    std::vector<tnode_aff*> mParked;
    bool mWalking = false;
};

// Starts a blend to a transform when a queue reaches it.
using BlendTransformLaterCmd = CmdCallFunction6<TNodeAffMgr, tnode_aff*, tnode_*, LumoVector2,
                                                float, float, LumoVector2, float>;
// Starts a pulse when a queue reaches it.
using PulseLaterCmd =
    CmdCallFunction5<TNodeAffMgr, tnode_aff*, tnode_*, float, float, float, float>;

// The commands bound to the animation manager's instance.
BlendTransformLaterCmd* MakeBlendTransformCmd(tnode_* node, LumoVector2 position, float angle,
                                              float alpha, LumoVector2 scale, float duration);
PulseLaterCmd* MakePulseCmd(tnode_* node, float start, float end, float overshoot, float duration);

}  // namespace Lumo
