/*
 * Node affectors: each changes one node over a duration through update(dt). Most of them advance
 * with timed_step, which clamps the elapsed time and calls finish, telling the listener; held_step
 * only clamps, so bend and swing keep running until finished from outside, and rain loops on its
 * own. Rotation and movement are mostly applied as deltas from the value the affector last set, so
 * other changes made to the node in between are kept. blend2transform and the colour fade instead
 * set absolute values.
 */
#include "world/scene/NodeAffectors.h"

#include <algorithm>
#include <cmath>

#include "world/scene/TNode.h"
#include "world/toolkit/RandomTable.h"
#include "world/toolkit/WorldMath.h"

namespace Lumo {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;
// Three full oscillations over the swing.
constexpr float kSwingFrequency = 18.849556f;
const Vec3 kUpAxis(0.0f, 1.0f, 0.0f);

float Lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

}  // namespace

// Tells the listener before marking itself finished. This base version has no guard, so timed_step
// calls it again on each update after the duration has passed.
bool tnode_aff::finish() {
    tell_listener();
    mFinished = true;
    return true;
}

void tnode_aff::tell_listener() {
    if (mListener != nullptr) {
        mListener->on_affector_finished(this);
    }
}

// Elapsed time is clamped to the duration, and finish is called once elapsed time has passed it.
float tnode_aff::timed_step(float dt) {
    mElapsed += dt;
    if (mElapsed > mDuration) {
        mElapsed = mDuration;
        finish();
    }
    return progress();
}

// Holds at full progress without finishing.
float tnode_aff::held_step(float dt) {
    mElapsed += dt;
    if (mElapsed > mDuration) {
        mElapsed = mDuration;
    }
    return progress();
}

// Moves the node by a world-space delta.
void tnode_aff::move_node(float dx, float dy) {
    const LumoVector2 position = mNode->get_world_position_2d();
    mNode->set_world_position_2d(LumoVector2(position.x + dx, position.y + dy));
}

// Start values are taken from the node at construction, so the blend runs from wherever the node
// was then.
blend2transform_aff::blend2transform_aff(tnode_* node, const LumoVector2& position, float angle,
                                         float alpha, const LumoVector2& scale, float duration)
    : tnode_aff(node, duration),
      mStartPosition(node->get_local_position()),
      mStartRotation(node->get_local_rotation()),
      mStartAlpha(node->get_alpha()),
      mStartScale(node->get_scale_2d()),
      mTargetPosition(tnode_::PointFrom2d(position)),
      mTargetRotation(tnode_::RotationFrom2d(angle)),
      mTargetAlpha(alpha),
      mTargetScale(scale) {}

// Jumps to the end pose. Elapsed equals the duration, so the update(0) here does not trip
// timed_step's strict test and call finish again.
bool blend2transform_aff::finish() {
    if (mFinished) {
        return false;
    }
    tell_listener();
    mElapsed = mDuration;
    mFinished = true;
    update(0.0f);
    return true;
}

// Sets absolute local values each update: position and scale are interpolated linearly, rotation
// by a normalised slerp.
bool blend2transform_aff::update(float dt) {
    const float t = timed_step(dt);
    if (mNode == nullptr) {
        return true;
    }
    mNode->set_local_position(mStartPosition + (mTargetPosition - mStartPosition) * t);
    Quat rotation = QuatSlerp(mStartRotation, mTargetRotation, t);
    QuatNormalize(rotation);
    mNode->set_local_rotation(rotation);
    mNode->set_alpha(Lerp(mStartAlpha, mTargetAlpha, t));
    mNode->set_scale_2d(LumoVector2(Lerp(mStartScale.x, mTargetScale.x, t),
                                    Lerp(mStartScale.y, mTargetScale.y, t)));
    return true;
}

// mRemaining is the part of the rotation still to unwind; the deltas applied over a full run
// multiply to the inverse of mTotal, turning the node by the angle about the up axis.
bend_aff::bend_aff(tnode_* node, float angle, float duration)
    : tnode_aff(node, duration), mTotal(QuatFromAxisAngle(kUpAxis, -angle)), mRemaining(mTotal) {}

// Starts the way back: after a completed bend mRemaining is the identity, so it becomes the
// inverse of the total and the timer restarts; the next updates turn the node back by the same
// angle.
bool bend_aff::finish() {
    if (mFinished) {
        return false;
    }
    tell_listener();
    mFinished = true;
    mRemaining = mRemaining * QuatInverse(mTotal);
    mElapsed = 0.0f;
    return true;
}

bool bend_aff::update(float dt) {
    const float t = held_step(dt);
    if (mNode == nullptr) {
        return true;
    }
    // Moves the remaining rotation toward the identity by the fraction t and applies only the
    // change since the last update.
    const Quat next = QuatSlerp(mRemaining, Quat::Identity(), t);
    Quat delta = QuatInverse(mRemaining) * next;
    QuatNormalize(delta);
    mNode->set_local_rotation(mNode->get_local_rotation() * delta);
    mRemaining = next;
    return true;
}

swing_aff::swing_aff(tnode_* node, float angle, float duration)
    : tnode_aff(node, duration), mSwing(QuatFromAxisAngle(kUpAxis, -angle)) {}

bool swing_aff::finish() {
    if (mFinished) {
        return false;
    }
    tell_listener();
    mFinished = true;
    return true;
}

bool swing_aff::update(float dt) {
    const float t = held_step(dt);
    if (mNode == nullptr) {
        return true;
    }
    float angle = 0.0f;
    Vec3 axis;
    QuatToAxisAngle(mSwing, angle, axis);
    // A damped sine that is zero at t = 0 and t = 1. Example: at t = 1/12, sin(π/2) = 1, so the
    // swing is angle × amplitude × 11/12.
    const float swing = angle * mAmplitudeFactor * (1.0f - t) * std::sin(kSwingFrequency * t);
    const Quat applied = QuatFromAxisAngle(axis, swing);
    // Only the change from the last applied swing is added, so the node returns to its own
    // rotation as the swing dies out.
    Quat delta = QuatInverse(mLastApplied) * applied;
    QuatNormalize(delta);
    mNode->set_local_rotation(mNode->get_local_rotation() * delta);
    mLastApplied = applied;
    return true;
}

leaf_fall_aff::leaf_fall_aff(tnode_* node, float distance, float swaySpeed, float duration)
    : tnode_aff(node, duration),
      mDistance(distance),
      mPhase(RandomTable::NextFloat() * kTwoPi),
      mSwaySpeed(swaySpeed < 0.0f || swaySpeed > 1.0f ? 0.5f : swaySpeed) {}

bool leaf_fall_aff::update(float dt) {
    mPhase += mSwaySpeed * dt;
    mSideStep = std::sin(mPhase);
    mDownStep = std::cos(mPhase);
    // The leaf never rises: the back half of the cycle moves it down 1.5 times faster.
    if (mDownStep < 0.0f) {
        mDownStep = mDownStep * -1.5f;
    }
    mTravelled += mDownStep;
    // The step is per update call, not scaled by dt; the leaf keeps moving on the call that passes
    // the distance.
    if (mTravelled > mDistance) {
        finish();
    }
    if (mNode != nullptr) {
        move_node(mSideStep, mDownStep);
    }
    return true;
}

fruit_fall_aff::fruit_fall_aff(tnode_* node, float distance, float duration)
    : tnode_aff(node, duration),
      mDistance(distance),
      mStartAngle(node->get_angle_2d()),
      mEndAngle(RandomTable::NextFloat() * kTwoPi) {}

bool fruit_fall_aff::update(float dt) {
    const float t = timed_step(dt);
    if (mNode == nullptr) {
        return true;
    }
    mNode->set_angle_2d(Lerp(mStartAngle, mEndAngle, t));
    // Only the growth of the eased fall since the last update moves the node.
    const float fallen = EaseInLinearOut(t, 0.6f, 0.99f) * mDistance;
    move_node(0.0f, fallen - mPrevious);
    mPrevious = fallen;
    return true;
}

bool pulse_aff::update(float dt) {
    const float t = timed_step(dt);
    if (mNode == nullptr) {
        return true;
    }
    const float e = EaseInLinearOut(t, 0.3f, 0.7f);
    // The scale rises from the start to the overshoot peak over the first half of the eased value,
    // then settles to the end. Example: start 0, end 1, overshoot 0.2: peak 1.2; e = 0.25 gives
    // 0.6, e = 0.75 gives 1.1.
    const float peak = mEnd + mOvershoot * mEnd;
    const float value =
        e <= 0.5f ? mStart + (peak - mStart) * 2.0f * e : peak + (mEnd - peak) * (e - 0.5f) * 2.0f;
    mNode->set_draw_scale(LumoVector2(value, value));
    return true;
}

bool colorize_aff::update(float dt) {
    const float t = timed_step(dt);
    if (mNode == nullptr) {
        return true;
    }
    timg* image = mNode->get_drawable().get_current();
    // Without a current image nothing is coloured, but the timer still runs and finishes.
    if (image == nullptr) {
        return true;
    }
    auto channel = [t](int from, int to) {
        // Channels are interpolated linearly and truncated to int.
        return static_cast<int>(static_cast<float>(from) + static_cast<float>(to - from) * t);
    };
    image->set_color(Color(channel(mStart.mRed, mEnd.mRed), channel(mStart.mGreen, mEnd.mGreen),
                           channel(mStart.mBlue, mEnd.mBlue), channel(mStart.mAlpha, mEnd.mAlpha)));
    return true;
}

namespace {

// Random turn within ±π/2; magnitudes under 1 radian become ±1, so a leaf turns at least one
// radian.
float LeafTurn() {
    float turn = (RandomTable::NextFloat() - 0.5f) * kPi;
    if (std::fabs(turn) < 1.0f) {
        turn = RandomTable::NextFloat() < 0.5f ? -1.0f : 1.0f;
    }
    return turn;
}

// Random turn of 0 to π/2 in the direction's sign; a turn under 1 radian becomes the full π/2.
float BranchTurn(int direction) {
    const float d = static_cast<float>(direction);
    float turn = RandomTable::NextFloat() * kHalfPi * d;
    if (std::fabs(turn) < 1.0f) {
        turn = d * kHalfPi;
    }
    return turn;
}

}  // namespace

leaf_tearoff_aff::leaf_tearoff_aff(tnode_* node, float distance, float duration)
    : leaf_tearoff_aff(node, distance, LeafTurn(), duration, 0) {}

// The unnamed int only tells this overload apart from the public one.
leaf_tearoff_aff::leaf_tearoff_aff(tnode_* node, float distance, float turn, float duration, int)
    : tnode_aff(node, duration),
      mDistance(distance),
      mStartAngle(node->get_angle_2d()),
      mEndAngle(mStartAngle + turn) {}

bool leaf_tearoff_aff::update(float dt) {
    const float t = timed_step(dt);
    if (mNode == nullptr) {
        return true;
    }
    mNode->set_angle_2d(Lerp(mStartAngle, mEndAngle, t));
    // The piece fades out as it falls and turns.
    mNode->set_alpha(1.0f - t);
    const float fallen = EaseInLinearOut(t, 0.6f, 0.99f) * mDistance;
    move_node(0.0f, fallen - mPrevious);
    mPrevious = fallen;
    return true;
}

branch_tearoff_aff::branch_tearoff_aff(tnode_* node, float distance, int direction, float duration)
    : leaf_tearoff_aff(node, distance, BranchTurn(direction), duration, 0) {}

locust_jump_aff::locust_jump_aff(tnode_* node, const LumoVector2& target, float height,
                                 bool frameSync, float duration)
    : tnode_aff(node, duration), mFrameSync(frameSync), mTarget(target) {
    if (mFrameSync) {
        // With frame sync the drawable's own animation update is switched off, so update can drive
        // the animation time from progress.
        node->get_drawable().set_update_enabled(false);
    }
    // The path is start, apex and target. The apex lies halfway across, height above the higher
    // end (smaller y). Example: (100,500) to (515,500) with height 150 gives an apex at (307.5,
    // 350).
    const LumoVector2 start = node->get_world_position_2d();
    const LumoVector2 apex(start.x + (target.x - start.x) * 0.5f,
                           std::min(target.y, start.y) - height);
    mPath.AddPoint(Vec3(start.x, start.y, 0.0f));
    mPath.AddPoint(Vec3(apex.x, apex.y, 0.0f));
    mPath.AddPoint(Vec3(target.x, target.y, 0.0f));
    mPath.BuildLengthTable();
    mPrevious = start;
}

bool locust_jump_aff::update(float dt) {
    const float t = timed_step(dt);
    if (mNode == nullptr) {
        return true;
    }
    if (mFrameSync) {
        if (timg* image = mNode->get_drawable().get_current()) {
            image->set_anim_time(t * image->get_anim_duration());
        }
    }
    const Vec3 point = mPath.Evaluate(t);
    const float dx = point.x - mPrevious.x;
    move_node(dx, point.y - mPrevious.y);
    // Facing follows each step's horizontal direction; near-vertical steps keep it.
    if (std::fabs(dx) > 0.01f) {
        mNode->set_draw_scale(dx > 0.0f ? LumoVector2(1.0f, 1.0f) : LumoVector2(-1.0f, 1.0f));
    }
    mPrevious = LumoVector2(point.x, point.y);
    return true;
}

void locust_jump_aff::set_target(const LumoVector2& target) {
    mTarget = target;
    if (mPath.PointCount() > 0) {
        mPath.SetPoint(mPath.PointCount() - 1, Vec3(target.x, target.y, 0.0f));
    }
}

void locust_jump_aff::restart_to(const LumoVector2& target) {
    // Only a path of more than two points is restarted, so an affector restarts at most once. The
    // new path is a straight line from where the node is now, run again over the full duration.
    if (mPath.PointCount() <= 2 || mNode == nullptr) {
        return;
    }
    mTarget = target;
    mPath.Clear();
    const LumoVector2 here = mNode->get_world_position_2d();
    mPath.AddPoint(Vec3(here.x, here.y, 0.0f));
    mPath.AddPoint(Vec3(target.x, target.y, 0.0f));
    mPath.BuildLengthTable();
    mElapsed = 0.0f;
}

rain_aff::rain_aff(tnode_* node, const LumoVector2& direction, float speed, bool fade,
                   float duration)
    : tnode_aff(node, duration),
      mStart(node->get_world_position_2d()),
      mDirection(direction),
      mSpeed(speed),
      mFade(fade) {
    if (mFade) {
        node->get_drawable().set_update_enabled(false);
    }
}

// Never finishes: the elapsed time wraps to 0 after each cycle.
bool rain_aff::update(float dt) {
    mElapsed += dt;
    if (mElapsed > mDuration) {
        mElapsed = 0.0f;
    }
    if (mNode == nullptr) {
        return true;
    }
    const float t = progress();
    if (mFade) {
        if (timg* image = mNode->get_drawable().get_current()) {
            image->set_anim_time(t * image->get_anim_duration());
        }
        mNode->set_alpha(1.0f - t);
    }
    // The position is reset from the start each update, so speed is the distance covered per
    // cycle.
    mDirection = LumoVector2::Normalize(mDirection);
    mNode->set_world_position_2d(
        LumoVector2(mStart.x + mDirection.x * mSpeed * t, mStart.y + mDirection.y * mSpeed * t));
    return true;
}

}  // namespace Lumo
