#pragma once

#include "world/pests/TPest.h"
#include "world/scene/NodeAffectors.h"

namespace Lumo {

class locust_jump_aff;
class tlocust_jump_cmd;

// A pest that jumps in high arcs from leaf to leaf over the level's trees,
// rides its leaf, eats it and waits before the next jump.
class tlocust : public tpest {
public:
    tlocust(const titem_templ& templ, const PestDesc& kind);

    // Chooses when the queue is empty, then rides the target between jumps.
    void update(float dt) override;
    void die() override;
    void on_branch_removed(tshape* shape) override;
    void on_leaf_removed(tshape* shape) override;

    // A leaf below a random non-withered branch (one with healthy leaves
    // first); none while jumping or when there is none.
    tshape* choose_target();
    void choose_next_cmd();

    tlocust_jump_cmd* get_jump() const { return mJump; }
    void set_jump(tlocust_jump_cmd* jump) { mJump = jump; }

private:
    tlocust_jump_cmd* mJump = nullptr;
};

// One jump onto the target whose landing point follows the target.
class tlocust_jump_cmd : public ObjectCommand<tpest>, public tnode_affector_listener {
public:
    tlocust_jump_cmd(tlocust* pest, float height, float duration);
    int OnPhase(int phase) override;
    bool Update(float dt) override;
    const char* GetName() const override { return "tlocust_jump_cmd"; }
    void on_affector_finished(tnode_aff* affector) override;

    float get_duration() const { return mDuration; }
    locust_jump_aff* get_affector() const { return mAffector; }

private:
    tlocust* mPest;
    float mDuration;
    float mHeight;
    locust_jump_aff* mAffector = nullptr;
    bool mDone = false;
};

}  // namespace Lumo
