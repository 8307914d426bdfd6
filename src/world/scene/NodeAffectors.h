#pragma once

#include "render/Color.h"
#include "world/toolkit/Spline3.h"
#include "world/toolkit/WorldMath.h"

namespace Lumo {

class tnode_;
class tnode_aff;

// Told when a node animation finishes.
class tnode_affector_listener {
public:
    virtual ~tnode_affector_listener() = default;
    virtual void on_affector_finished(tnode_aff* affector) = 0;
};

// A node animation: changes some properties of one node over time. Most
// kinds follow t = elapsed / duration from 0 to 1 and finish when the time is
// up, applying the state of t = 1 in that same update.
class tnode_aff {
public:
    tnode_aff(tnode_* node, float duration) : mNode(node), mDuration(duration) {}
    tnode_aff(const tnode_aff&) = delete;
    tnode_aff& operator=(const tnode_aff&) = delete;
    virtual ~tnode_aff() = default;

    virtual int get_kind() const = 0;
    // Tells the listener and marks the animation finished; answers true.
    virtual bool finish();
    virtual bool is_finished() const { return mFinished; }
    virtual bool update(float dt) = 0;

    void set_listener(tnode_affector_listener* listener) { mListener = listener; }
    tnode_* get_node() const { return mNode; }
    float get_elapsed() const { return mElapsed; }
    float get_duration() const { return mDuration; }
    // The node is going away: the animation no longer touches it.
    void detach() { mNode = nullptr; }

protected:
    // elapsed += dt, finishing once it passes the duration; answers t.
    float timed_step(float dt);
    // The same, but reaching the duration only holds the time.
    float held_step(float dt);
    float progress() const { return mDuration > 1e-6f ? mElapsed / mDuration : 1.0f; }
    void tell_listener();
    // Moves the node's world 2D position by the step.
    void move_node(float dx, float dy);

    tnode_affector_listener* mListener = nullptr;
    tnode_* mNode;
    bool mFinished = false;
    float mElapsed = 0.0f;
    float mDuration;
};

// Kind 0: blends local position, rotation, alpha and 2D scale to a target.
class blend2transform_aff : public tnode_aff {
public:
    blend2transform_aff(tnode_* node, const LumoVector2& position, float angle, float alpha,
                        const LumoVector2& scale, float duration);
    int get_kind() const override { return 0; }
    // Once only: jumps to the target state.
    bool finish() override;
    bool is_finished() const override { return mFinished && mElapsed >= mDuration; }
    bool update(float dt) override;

private:
    Vec3 mStartPosition;
    Quat mStartRotation;
    float mStartAlpha;
    LumoVector2 mStartScale;
    Vec3 mTargetPosition;
    Quat mTargetRotation;
    float mTargetAlpha;
    LumoVector2 mTargetScale;
};

// Kind 1: turns the node by -angle over the duration and holds it there;
// once finished it turns back over a second duration.
class bend_aff : public tnode_aff {
public:
    bend_aff(tnode_* node, float angle, float duration);
    int get_kind() const override { return 1; }
    bool finish() override;
    bool is_finished() const override { return mFinished && mElapsed >= mDuration; }
    bool update(float dt) override;

private:
    Quat mTotal;
    Quat mRemaining;
};

// Kind 2: three decaying oscillations about the rest rotation.
class swing_aff : public tnode_aff {
public:
    swing_aff(tnode_* node, float angle, float duration);
    int get_kind() const override { return 2; }
    bool finish() override;
    bool is_finished() const override { return mFinished && mElapsed >= mDuration; }
    bool update(float dt) override;

private:
    float mAmplitudeFactor = 0.6f;
    Quat mSwing;
    Quat mLastApplied;
};

// Kind 3: a leaf swaying down by fixed steps per update until it has fallen
// the distance.
class leaf_fall_aff : public tnode_aff {
public:
    leaf_fall_aff(tnode_* node, float distance, float swaySpeed, float duration);
    int get_kind() const override { return 3; }
    bool update(float dt) override;

private:
    float mDistance;
    float mTravelled = 0.0f;
    float mPhase;
    float mSideStep = 0.0f;
    float mDownStep = 0.0f;
    float mSwaySpeed;
};

// Kind 4: a fruit dropping the distance while turning to a random angle.
class fruit_fall_aff : public tnode_aff {
public:
    fruit_fall_aff(tnode_* node, float distance, float duration);
    int get_kind() const override { return 4; }
    bool update(float dt) override;

private:
    float mDistance;
    float mPrevious = 0.0f;
    float mStartAngle;
    float mEndAngle;
};

// Kind 5: the draw scale grows from start past end by the overshoot and
// settles at end.
class pulse_aff : public tnode_aff {
public:
    pulse_aff(tnode_* node, float start, float end, float overshoot, float duration)
        : tnode_aff(node, duration), mStart(start), mEnd(end), mOvershoot(overshoot) {}
    int get_kind() const override { return 5; }
    bool update(float dt) override;

private:
    float mStart;
    float mEnd;
    float mOvershoot;
};

// Kind 6: the colour of the node's current image moves between two colours.
class colorize_aff : public tnode_aff {
public:
    colorize_aff(tnode_* node, const Color& start, const Color& end, float duration)
        : tnode_aff(node, duration), mStart(start), mEnd(end) {}
    int get_kind() const override { return 6; }
    bool update(float dt) override;

private:
    Color mStart;
    Color mEnd;
};

// Kind 7: a torn-off leaf turning, fading and dropping.
class leaf_tearoff_aff : public tnode_aff {
public:
    leaf_tearoff_aff(tnode_* node, float distance, float duration);
    int get_kind() const override { return 7; }
    bool update(float dt) override;

protected:
    // For the branch: the turn is chosen by the branch's own rule.
    leaf_tearoff_aff(tnode_* node, float distance, float turn, float duration, int);

private:
    float mDistance;
    float mPrevious = 0.0f;
    float mStartAngle;
    float mEndAngle;
};

// Kind 8: a torn-off branch, turning towards the direction (+1 or -1).
class branch_tearoff_aff : public leaf_tearoff_aff {
public:
    branch_tearoff_aff(tnode_* node, float distance, int direction, float duration);
    int get_kind() const override { return 8; }
};

// Kind 9: a jump or a flight along an arc through the node's position, an
// apex the height above the higher end and the target. With frame sync the
// image's animation follows the arc instead of running by itself.
class locust_jump_aff : public tnode_aff {
public:
    locust_jump_aff(tnode_* node, const LumoVector2& target, float height, bool frameSync,
                    float duration);
    int get_kind() const override { return 9; }
    bool update(float dt) override;

    // Moves the end of the arc; the length table stays as it was.
    void set_target(const LumoVector2& target);
    // A straight path from where the node is to the point, time restarted;
    // only for a path of more than two points.
    void restart_to(const LumoVector2& target);
    const Spline3& get_path() const { return mPath; }

private:
    bool mFrameSync;
    Spline3 mPath;
    LumoVector2 mTarget;
    LumoVector2 mPrevious;
};

// Kind 10: a rain drop running from its start along the direction, looping
// forever; with the fade flag it fades out and its animation follows it.
class rain_aff : public tnode_aff {
public:
    rain_aff(tnode_* node, const LumoVector2& direction, float speed, bool fade, float duration);
    int get_kind() const override { return 10; }
    bool update(float dt) override;

private:
    LumoVector2 mStart;
    LumoVector2 mDirection;
    float mSpeed;
    bool mFade;
};

}  // namespace Lumo
