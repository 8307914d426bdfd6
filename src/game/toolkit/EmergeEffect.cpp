/*
 * Plays the appear effect on one control. EmergeKeyframes collects scale keyframes and derives the
 * alpha step per update from their total length. Start saves the control's rectangle, collapses it
 * to nothing and enters the first keyframe. Each Step then adds 0.01 s to a timer, and once the
 * current keyframe's duration is reached it lays the control out at that keyframe's scale about
 * the saved centre and moves on. The alpha rises on its own schedule, and when both scaling and
 * fading are done the effect stops itself. Finished is raised on entering the last keyframe, or
 * from Stop when the run ends before that.
 */
#include "game/toolkit/EmergeEffect.h"

#include <memory>

#include "widgets/gui/Control.h"

namespace Lumo {

namespace {

// The effect advances by one application update per step.
constexpr float kStepSeconds = 0.01f;

}  // namespace

void EmergeKeyframes::AddKeyframe(float duration, float scale) {
    mKeyframes.emplace_back(duration, scale);
    mTotalDuration += duration;
    // Recomputed on every add so it follows the current total; with alphas 0 and 255 and a total
    // of 0.5 s the step is 255 * 0.01 / 0.5 = 5.1, so the fade takes 50 steps.
    mAlphaStep = (static_cast<float>(mEndAlpha) - static_cast<float>(mStartAlpha)) * kStepSeconds /
                 mTotalDuration;
}

void EmergeKeyframes::ScaleDurations(float factor) {
    for (auto& keyframe : mKeyframes) {
        keyframe.first *= factor;
    }
}

bool ControlEffect::Start() {
    if (mRunning) {
        return false;
    }
    mRunning = mControl != nullptr;
    return mRunning;
}

EmergeEffect::EmergeEffect(GUI::Control* control, const EmergeKeyframes& keyframes)
    : ControlEffect(control), mKeyframes(keyframes) {
    if (control != nullptr) {
        mAlpha = mKeyframes.mStartAlpha;
        // Stays -1 for an empty keyframe list or a null control.
        mLastIndex = static_cast<int>(mKeyframes.mKeyframes.size()) - 1;
    }
}

ControlEffect* EmergeEffect::Clone(GUI::Control* control) const {
    auto* clone = new EmergeEffect(control, mKeyframes);
    clone->mSpeedFactor = mSpeedFactor;
    // The copied keyframes already carry this effect's scaled durations and are scaled again; with
    // a factor of 2, a prototype's 0.1 s keyframe lasts 0.2 s in its clone and 0.4 s in a clone of
    // that clone.
    clone->mKeyframes.ScaleDurations(mSpeedFactor);
    return clone;
}

bool EmergeEffect::NextKeyframe() {
    const int count = static_cast<int>(mKeyframes.mKeyframes.size());
    // With an empty list the count is 0 and mIndex is clamped back to -1, so Start fails; the
    // clamp also leaves mIndex at or past mLastIndex, which keeps Stop from raising Finished a
    // second time.
    ++mIndex;
    if (mIndex >= count) {
        mIndex = count - 1;
        return false;
    }
    if (mIndex == mLastIndex) {
        Finished.Raise(this, Ext::EventParams{});
    }
    return true;
}

bool EmergeEffect::Start() {
    if (!ControlEffect::Start()) {
        return false;
    }
    // Kept as floats so the scaled sizes and centring offsets are truncated only when they reach
    // SetBounds.
    mSavedX = static_cast<float>(mControl->mX);
    mSavedY = static_cast<float>(mControl->mY);
    mSavedWidth = static_cast<float>(mControl->mWidth);
    mSavedHeight = static_cast<float>(mControl->mHeight);
    mIndex = -1;
    mTimer = 0.0f;
    mAlpha = mKeyframes.mStartAlpha;
    // mIndex is -1 here, so this enters keyframe 0.
    if (!NextKeyframe()) {
        Stop();
        return false;
    }
    // A single keyframe finishes at once; its handlers may have stopped us.
    if (!mRunning) {
        return false;
    }
    mControl->SetBounds(0, 0, 0, 0);
    mControl->SetAlpha(mKeyframes.mStartAlpha);
    mScaling = true;
    mFading = true;
    return true;
}

void EmergeEffect::RestoreRect() {
    mControl->Resize(static_cast<int>(mSavedX), static_cast<int>(mSavedY),
                     static_cast<int>(mSavedWidth), static_cast<int>(mSavedHeight));
}

void EmergeEffect::ApplyAlpha(float alpha) {
    mControl->SetAlpha(static_cast<uint8_t>(alpha));
}

void EmergeEffect::Step() {
    if (!mRunning) {
        return;
    }
    if (mScaling) {
        mTimer += kStepSeconds;
        const auto& keyframe = mKeyframes.mKeyframes[static_cast<size_t>(mIndex)];
        // A keyframe's scale is applied only once its duration has passed in 0.01 s steps; scale
        // 0.5 on a 200x100 control at (10, 20) gives 100x50 at (60, 45).
        if (keyframe.first <= mTimer) {
            const float scale = keyframe.second;
            const float width = scale * mSavedWidth;
            const float height = scale * mSavedHeight;
            const float x = mSavedX + (mSavedWidth - width) * 0.5f;
            const float y = mSavedY + (mSavedHeight - height) * 0.5f;
            mControl->SetBounds(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                                static_cast<int>(height));
            mTimer = 0.0f;
            if (!NextKeyframe()) {
                mScaling = false;
                // Past the last keyframe, the saved rectangle is restored exactly rather than left
                // at a truncated scaled size.
                RestoreRect();
            }
            // A finished handler may have stopped the effect.
            if (!mRunning) {
                return;
            }
        }
    }
    if (mFading) {
        mAlpha += mKeyframes.mAlphaStep;
        // Clamped to the end alpha before the cast in ApplyAlpha, so the value never goes past it.
        if (static_cast<float>(mKeyframes.mEndAlpha) <= mAlpha) {
            mAlpha = mKeyframes.mEndAlpha;
            mFading = false;
        }
        ApplyAlpha(mAlpha);
    }
    // By now mIndex has reached the last keyframe, so this Stop raises no second Finished.
    if (!mScaling && !mFading) {
        Stop();
    }
}

void EmergeEffect::Stop() {
    if (!mRunning) {
        return;
    }
    // An early stop jumps to the final state: the saved rectangle and the end alpha.
    if (mScaling) {
        RestoreRect();
        mScaling = false;
    }
    if (mFading) {
        ApplyAlpha(mKeyframes.mEndAlpha);
        mFading = false;
    }
    // Cleared first: a finished handler that stops the effect again must
    // find it stopped.
    const bool lastKeyframeBegan = mIndex >= mLastIndex;
    mRunning = false;
    if (!lastKeyframeBegan) {
        Finished.Raise(this, Ext::EventParams{});
    }
}

}  // namespace Lumo
