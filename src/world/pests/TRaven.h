#pragma once

#include <memory>

#include "world/pests/TPest.h"
#include "world/scene/NodeAffectors.h"

namespace Lumo {

class locust_jump_aff;
class titem_img;
class traven_fly_cmd;

// The bird: it flies into the scene, wanders, and walks or flies to fallen
// fruit to eat it; out of health it flies off the screen and is gone.
class traven : public tpest {
public:
    traven(const titem_templ& templ, const PestDesc& kind);
    ~traven() override;

    void update(float dt) override;
    void draw(Graphics& graphics) override;
    // Health - 1; at 0 the raven flies away. The hit effect plays anew.
    void hit() override;
    void die() override;
    void on_fruit_removed(tshape* shape) override;
    void on_fruit_taken(tshape* shape) override;

    void choose_next_cmd();
    // Leaves the level once: toward the exit behind it when in the air, else
    // toward the nearer side.
    void fly_away();
    // A fallen fruit to go for, or none.
    tshape* choose_fruit();
    // A wandering point at least 200 away; after 16 picks the farthest.
    LumoVector2 choose_wander_point();

    traven_fly_cmd* get_current_flight() const { return mCurrentFlight; }
    void set_current_flight(traven_fly_cmd* flight) { mCurrentFlight = flight; }
    titem_img* get_hit_effect() const { return mHitEffect.get(); }

    // Queues a flight to the point with a drawn height, then a drawn
    // duration; answers it.
    traven_fly_cmd* queue_flight(const LumoVector2& point);

private:
    // A point of the screen in the level's default layer.
    static LumoVector2 screen_to_layer(const LumoVector2& point);
    LumoVector2 pick_wander_point();

    traven_fly_cmd* mCurrentFlight = nullptr;
    std::unique_ptr<titem_img> mHitEffect;
};

// A flight along an arc after a short pause, announcing its take-off and
// landing through the raven's images.
class traven_fly_cmd : public ObjectCommand<tpest>, public tnode_affector_listener {
public:
    traven_fly_cmd(const LumoVector2& target, traven* raven, float duration, float height);
    ~traven_fly_cmd() override;
    int OnPhase(int phase) override;
    bool Update(float dt) override;
    const char* GetName() const override { return "traven_fly_cmd"; }
    void on_affector_finished(tnode_aff* affector) override;

    // Turns a flight in the air toward the exit.
    void redirect(const LumoVector2& exit);
    bool is_in_air() const { return !mLandingAnnounced && mAffector != nullptr; }
    const LumoVector2& get_target() const { return mTarget; }
    float get_duration() const { return mDuration; }
    bool is_landing_flight() const { return mLandingFlight; }

private:
    traven* mRaven;
    float mDuration;
    bool mFirstUpdate = true;
    LumoVector2 mStart;
    LumoVector2 mTarget;
    LumoVector2 mPrevious;
    float mHeight;
    locust_jump_aff* mAffector = nullptr;
    bool mDone = false;
    bool mLandingAnnounced = false;
    bool mLandingFlight = true;
};

// A straight walk to a point.
class traven_move_cmd : public ObjectCommand<tpest> {
public:
    traven_move_cmd(const LumoVector2& target, traven* raven, float duration);
    int OnPhase(int phase) override;
    bool Update(float dt) override;
    const char* GetName() const override { return "traven_move_cmd"; }

    const LumoVector2& get_target() const { return mTarget; }
    float get_duration() const { return mDuration; }

private:
    traven* mRaven;
    float mElapsed = 0.0f;
    float mDuration;
    LumoVector2 mStart;
    LumoVector2 mTarget;
};

}  // namespace Lumo
