#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "ext/EventSource.h"

namespace Lumo::GUI {
class Control;
}

namespace Lumo {

// The growth of an appearing control: scale keyframes (seconds, scale factor)
// played one after another, and a fade from the start to the end alpha that
// lasts as long as all keyframes together.
struct EmergeKeyframes {
    // Appends the keyframe; the fade's step per 0.01 s follows the new total.
    void AddKeyframe(float duration, float scale);
    // Makes every keyframe last factor times as long; the fade is unchanged.
    void ScaleDurations(float factor);

    std::vector<std::pair<float, float>> mKeyframes;
    uint8_t mStartAlpha = 0;
    uint8_t mEndAlpha = 255;
    float mAlphaStep = 0.0f;
    // The running sum of the durations added, in single precision.
    float mTotalDuration = 0.0f;
};

// A timed effect bound to one control, stepped once per application update
// (0.01 s). An effect without a control is a prototype that is only cloned.
class ControlEffect {
public:
    using FinishedEvent = Ext::EventSource<ControlEffect, Ext::EventParams>;

    explicit ControlEffect(GUI::Control* control) : mControl(control) {}
    ControlEffect(const ControlEffect&) = delete;
    ControlEffect& operator=(const ControlEffect&) = delete;
    virtual ~ControlEffect() = default;

    // A new effect of the same kind acting on the control.
    virtual ControlEffect* Clone(GUI::Control* control) const = 0;
    // False when already running or without a control.
    virtual bool Start();
    virtual void Stop() { mRunning = false; }
    virtual bool IsRunning() const { return mRunning; }
    virtual void Step() = 0;

    GUI::Control* GetControl() const { return mControl; }

    // Raised once per run: when the last part of the effect begins, or when
    // the effect is stopped before that.
    FinishedEvent Finished;

protected:
    GUI::Control* mControl;
    bool mRunning = false;
};

// The control grows from nothing about its centre through the keyframes while
// its alpha rises; the last keyframe lays it out at its own rectangle again.
class EmergeEffect : public ControlEffect {
public:
    EmergeEffect(GUI::Control* control, const EmergeKeyframes& keyframes);

    // The clone runs the keyframes speed-factor times as long (so a clone of
    // a clone is faster again); the fade keeps its length.
    ControlEffect* Clone(GUI::Control* control) const override;
    bool Start() override;
    void Stop() override;
    void Step() override;

    void SetSpeedFactor(float factor) { mSpeedFactor = factor; }
    float GetSpeedFactor() const { return mSpeedFactor; }
    const EmergeKeyframes& GetKeyframes() const { return mKeyframes; }
    bool IsScaling() const { return mScaling; }
    bool IsFading() const { return mFading; }

private:
    // Moves to the next keyframe; false when there is none. Entering the
    // last keyframe raises Finished.
    bool NextKeyframe();
    void RestoreRect();
    void ApplyAlpha(float alpha);

    EmergeKeyframes mKeyframes;
    int mIndex = -1;
    int mLastIndex = -1;
    float mAlpha = 0.0f;
    float mTimer = 0.0f;
    float mSpeedFactor = 1.0f;
    float mSavedX = 0.0f;
    float mSavedY = 0.0f;
    float mSavedWidth = 0.0f;
    float mSavedHeight = 0.0f;
    bool mScaling = false;
    bool mFading = false;
};

}  // namespace Lumo
