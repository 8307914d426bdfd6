#pragma once

#include <memory>
#include <string>
#include <vector>

#include "world/items/TItem.h"
#include "world/levels/LevelDesc.h"
#include "world/toolkit/CmdQueue.h"
#include "world/toolkit/FlagObject.h"

namespace Lumo {

class tpest;
class tree;
class tshape;

// What the play screen hears of the pests it spawned.
class tpest_listener {
public:
    virtual ~tpest_listener() = default;
    virtual void on_pest_appeared(tpest*) {}
    virtual void on_pest_left(tpest*) {}
    virtual void on_pest_killed(tpest*) {}
    virtual void on_pest_ate(tpest*) {}
};

// A pest of the garden: a level item with health, a state, a copy of its
// kind, a target shape and its own command queue, which it refills with its
// next steps whenever it has run empty.
class tpest : public titem, public FlagObject<int> {
public:
    static constexpr int kActive = 0;
    static constexpr int kDying = 1;
    static constexpr int kDead = 2;

    // Image slots of a pest kind.
    static constexpr int kSlotBase = 0;
    static constexpr int kSlotJump = 1;
    static constexpr int kSlotDeath = 2;
    static constexpr int kSlotRest = 3;
    static constexpr int kSlotWalk = 4;
    static constexpr int kSlotFly = 5;
    static constexpr int kSlotTakeOff = 6;
    static constexpr int kSlotLanding = 7;

    // Flags.
    static constexpr int kFlewIn = 0x1;
    static constexpr int kLeaving = 0x10;
    static constexpr int kKeepUpright = 0x100;

    tpest(const titem_templ& templ, const PestDesc& kind);
    // Deletes the queued commands without ending them: a pest going away
    // neither eats nor reports.
    ~tpest() override;

    // The death animation ended: the pest is dead.
    void on_anim_event(timg* image, int animIndex) override;
    // The drawable, and the health bar while hovered.
    void draw(Graphics& graphics) override;
    // Shown health, the drawable, then the queue.
    void update(float dt) override;
    // A pest is hit wherever the player clicks near it.
    bool intersects_rect(const FRect&) override { return true; }

    // Tells the listener the pest ate.
    virtual void finish_eating();
    // One click: health - 1; at 0 the pest dies.
    virtual void hit();
    // Losing all health.
    virtual void die() = 0;
    // Notices of the play screen: a branch or leaf torn off, a fruit rotted
    // away or taken by the player.
    virtual void on_branch_removed(tshape*) {}
    virtual void on_leaf_removed(tshape*) {}
    virtual void on_fruit_removed(tshape*) {}
    virtual void on_fruit_taken(tshape*) {}

    // While active: the queue is dropped without ending its commands, the
    // node animations go, the death image plays and the pest is dying. The
    // target is dropped in every case. Kinds that keep a command of their
    // queue in hand forget it here.
    virtual void kill();
    // Plays animation 0 of a slot's image (slot 3: slot 0 with its default
    // animation) with the cross-fade; an empty slot changes no image.
    void play_image(int slot, float crossFade);
    // Slot 0's image with its default animation, which for a pest is the
    // still picture (animation -1): the pest at rest. Its animation 0 is the
    // eating, played by slot 0 through play_image. Nothing changes when the
    // slot is empty.
    void show_base_still(float crossFade);

    ObjectCmdQueue<tpest>& get_queue() { return *mQueue; }
    tpest_listener* get_listener() const { return mListener; }
    void set_listener(tpest_listener* listener) { mListener = listener; }
    tshape* get_target() const { return mTarget; }
    void set_target(tshape* target) { mTarget = target; }
    int get_state() const { return mState; }
    const PestDesc& get_kind() const { return mKind; }
    int get_image_slot() const { return mImageSlot; }
    float get_health() const { return mHealth; }
    void set_health(float health) { mHealth = health; }
    float get_shown_health() const { return mShownHealth; }
    bool is_hovered() const { return mHovered; }
    void set_hovered(bool hovered) { mHovered = hovered; }
    bool is_active() const { return mState == kActive; }
    bool has_image(int slot) const { return !mKind.images[slot].empty(); }

    // 1 / move_speed, 1 when the speed is not above 1e-6.
    float time_factor() const;
    // The draw priority one above the item bearing the shape's tree.
    void take_priority_of(const tshape* shape);
    // The level's trees in order; empty without a tree roster.
    static std::vector<tree*> level_trees();
    // A bar over the point: hells_bar_2 with hells_bar_1 filled to the ratio.
    static void draw_bar(Graphics& graphics, const LumoVector2& corner, float ratio);

private:
    tpest_listener* mListener = nullptr;
    std::unique_ptr<ObjectCmdQueue<tpest>> mQueue;
    tshape* mTarget = nullptr;
    float mShownHealth;
    bool mHovered = false;
    int mState = kActive;
    PestDesc mKind;
    int mImageSlot = 13;
    float mHealth;
};

// Eats the pest's target for the kind's eat time and does the damage when it
// ends: a leaf withers and goes, a fruit on the tree starts over, one on the
// ground rots away.
class tpest_eat_cmd : public ObjectCommand<tpest> {
public:
    tpest_eat_cmd(tpest* pest, float eatTime);
    int OnPhase(int phase) override;
    bool Update(float dt) override;
    const char* GetName() const override { return "tpest_eat_cmd"; }

    // Too faint, too small or rotting to be eaten.
    static bool is_uneatable(tshape* target);

private:
    tpest* mPest;
    float mRemaining;
    bool mStarted = false;
};

// A pause with the base image still; it drops the target at its end.
class tpest_stay_cmd : public ObjectCommand<tpest> {
public:
    tpest_stay_cmd(tpest* pest, float seconds, float crossFade);
    int OnPhase(int phase) override;
    bool Update(float dt) override { return DelayCmd::StepDelay(mRemaining, dt); }
    const char* GetName() const override { return "tpest_stay_cmd"; }
    float get_remaining() const { return mRemaining; }

private:
    tpest* mPest;
    float mRemaining;
    float mCrossFade;
};

// A plain wait in a pest's queue.
class tpest_delay_cmd : public ObjectCommand<tpest> {
public:
    explicit tpest_delay_cmd(float seconds) : mRemaining(seconds) {}
    bool Update(float dt) override { return DelayCmd::StepDelay(mRemaining, dt); }
    const char* GetName() const override { return "tpest_delay_cmd"; }

private:
    float mRemaining;
};

}  // namespace Lumo
