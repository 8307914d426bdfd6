#pragma once

#include "world/scene/NodeAffectors.h"
#include "world/tree/TShape.h"

namespace Lumo {

struct SwingRecord;

// A flower: it opens step by step through the animations of its picture;
// once at its last step the fruit beside it on the same branch grows.
class tfruitovary : public tshape {
public:
    explicit tfruitovary(const ShapeTemplate* templ);

    // Takes the step time from the kind's flower period.
    void set_tree(tree* owner) override;
    // Shows the next opening step; past the last it hides.
    void grow() override;
    // On a healthy branch far enough grown, in a good climate, with every
    // leaf beside it opened; the special flower also wants a golden or money
    // leaf beside it.
    bool is_ready() override;
    void update(float dt) override;

    // Starts over: not started, a random 30 to 100 % of a step to wait; with
    // showFirstImage back at the first picture and hidden.
    void restart(bool showFirstImage);
    // At its last opening step.
    bool is_at_last_step() const { return mStep >= 0 && mStep >= mStepCount - 1; }
    bool is_started() const { return mStarted; }
    void set_started(bool started) { mStarted = started; }
    int get_step() const { return mStep; }
    int get_step_count() const { return mStepCount; }
    float get_step_time() const { return mStepTime; }
    float get_step_timer() const { return mStepTimer; }
    float get_grow_multiplier() const { return mGrowMultiplier; }
    // The play screen's growth effects: a new multiplier and step times
    // worked out again from the kind's period.
    void set_grow_multiplier(float multiplier);

private:
    void take_step_time();

    int mStep = -1;
    int mStepCount = 0;
    float mStepTimer = 0.0f;
    float mStepTime = 3.0f;
    bool mStarted = false;
    float mGrowMultiplier = 1.0f;
};

// A fruit: it comes out once its flower has opened, grows, ripens (bending
// its branch), falls to the ground below the trunk, lies there and rots.
// Through the second half of its ripe step it turns overripe, so a player
// sees which fruit is about to fall.
class tfruit : public tshape, public tnode_affector_listener {
public:
    static constexpr int kStepCount = 3;
    static constexpr float kRotTime = 8.0f;
    // A fruit picture's animation 1, when it has one, is its overripe look
    // (animation 0 the ripe one), as a leaf's animation 1 is its withered look.
    static constexpr int kOverripeAnim = 1;
    // The share of the ripe step, counted back from the fall, through which
    // the ripe look fades into the overripe one.
    static constexpr float kOverripeShare = 0.5f;
    static constexpr const char* kDiamond = "diamond";
    static constexpr const char* kWad = "wad";

    explicit tfruit(const ShapeTemplate* templ);
    ~tfruit() override = default;

    // Hidden, unscaled and not started, its branch released.
    bool reset() override;
    void set_tree(tree* owner) override;
    bool is_clickable() override;
    void grow() override;
    bool is_ready() override { return false; }
    void update(float dt) override;
    // The landing: a fruit-fall animation ended.
    void on_affector_finished(tnode_aff* affector) override;

    // Resets the fruit on the branch, restarts its flower and drops a copy
    // from where it hung to below the trunk; answers the copy. tell reports
    // the fall (an overripe fruit) rather than a harvest.
    static tfruit* detach(tfruit* fruit, bool tell);
    // In the last tenth of its rot time.
    bool is_rotting() const;
    // Shows, or is fading into, its overripe look.
    bool is_overripe() const;
    // Shown and started.
    bool is_present() const;
    // Landed: the rot countdown has started.
    bool is_on_ground() const { return kRotTime >= mRotCountdown; }
    // The last flower among the parent's children, looked up once.
    tfruitovary* get_flower();
    bool may_step();

    int get_step() const { return mStep; }
    float get_rot_countdown() const { return mRotCountdown; }
    void set_rot_countdown(float seconds) { mRotCountdown = seconds; }
    float get_rot_time() const { return kRotTime; }
    float get_grow_multiplier() const { return mGrowMultiplier; }
    void set_grow_multiplier(float multiplier);
    SwingRecord* get_bend_record() const { return mBend; }

private:
    void choose_image();
    void take_step_time();
    // Starts the fade into the overripe look, ending when the fruit falls;
    // nothing for a picture without that look.
    void start_overripe();

    int mStep = -1;
    float mStepTimer = 0.0f;
    float mStepTime = 3.0f;
    SwingRecord* mBend = nullptr;
    float mRotCountdown = kRotTime + 1.0f;
    tfruitovary* mFlower = nullptr;
    float mGrowMultiplier = 1.0f;
};

}  // namespace Lumo
