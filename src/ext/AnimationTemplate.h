#pragma once

#include <cstddef>
#include <vector>

#include "render/Rect.h"

namespace Lumo {
class Graphics;
}  // namespace Lumo

namespace Lumo::Ext {

class Animation;
class ImageSet;
class ImageSetImage;

// Receives what Render draws: an image with its snap point at (x, y).
class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    virtual void DrawImageSetImage(ImageSetImage& image, int x, int y) = 0;
};

// The position of one playback; templates are shared, states are not.
// Times are float ticks: one update advances one tick.
class AnimationState {
public:
    virtual ~AnimationState() = default;

    bool mStopped = false;
    bool mLooping = true;
    int mEnableCount = 1;  // 0 counts as stopped
    float mCurrentTime = 0.0f;
    float mStep = 1.0f;
    float mStopTime = 0.0f;
};

// The read-only description of an animation; every playback operation takes
// the state it works on.
class AnimationTemplate {
public:
    virtual ~AnimationTemplate() = default;

    // A new playing instance of this template; the caller owns it.
    virtual Animation* CreateAnimation() = 0;
    virtual Rect GetBounds() const = 0;
    virtual float GetDuration() const = 0;
    // Moves the state to the time (scaled by the duration when normalised,
    // wrapped into 0..duration when wrap is set); answers whether the frame
    // shown changed.
    virtual bool Seek(AnimationState& state, float time, bool normalised, bool wrap,
                      bool& changed) = 0;
    virtual void RenderState(const AnimationState& state, RenderTarget& target, int x, int y) = 0;
    virtual void Render(float time, RenderTarget& target, int x, int y) = 0;
    virtual void DrawState(const AnimationState& state, Graphics& g, int x, int y) = 0;
    virtual void Draw(float time, Graphics& g, int x, int y) = 0;
    virtual bool HitTestState(const AnimationState& state, int x, int y, int alphaThreshold) = 0;
    virtual bool HitTest(float time, int x, int y, int alphaThreshold) = 0;

    // Playing a composite walks its parts, and theirs in turn: how deep that
    // walk goes (1 for a template without parts) and how many templates it
    // visits, this one included.
    virtual int GetNestingDepth() const { return 1; }
    virtual size_t CountTemplatesVisited() const { return 1; }
};

// What both kinds of template share: bounds, snap point, duration and the
// playback rules over a state.
class BaseAnimationTemplate : public AnimationTemplate {
public:
    BaseAnimationTemplate(int snapX, int snapY) : mSnapX(snapX), mSnapY(snapY) {}

    Animation* CreateAnimation() override;
    Rect GetBounds() const override { return mBounds; }
    float GetDuration() const override { return mDuration; }
    void RenderState(const AnimationState& state, RenderTarget& target, int x, int y) override;
    void DrawState(const AnimationState& state, Graphics& g, int x, int y) override;
    bool HitTestState(const AnimationState& state, int x, int y, int alphaThreshold) override;

    // One step of the state: loops, or runs to the stop time and stops there.
    virtual void Advance(AnimationState& state, bool& changed, bool& finished);
    virtual void Play(AnimationState& state);
    virtual void Stop(AnimationState& state);
    virtual void Reset(AnimationState& state, bool& changed);
    virtual bool IsStopped(const AnimationState& state) const;
    // Stopped at the start (time below 0.0001).
    virtual bool IsFinished(const AnimationState& state) const;
    virtual void SetLooping(AnimationState& state, bool looping);
    virtual bool IsLooping(const AnimationState& state) const;
    virtual void SetStopTime(AnimationState& state, float time, bool normalised);
    virtual float GetStopTime(const AnimationState& state, bool normalised) const;
    virtual float GetCurrentTime(const AnimationState& state, bool normalised) const;

    int GetSnapX() const { return mSnapX; }
    int GetSnapY() const { return mSnapY; }

protected:
    // Scales a normalised time and wraps it into 0..duration. A template
    // without duration has nowhere to wrap to: every time becomes 0.
    float PrepareSeekTime(float time, bool normalised, bool wrap) const;

    Rect mBounds;
    int mSnapX;
    int mSnapY;
    float mDuration = 0.0f;
};

// One frame of an image template: an image of the template's set shown for a
// time at an offset. A negative duration means the template's default.
struct AnimationFrame {
    ImageSetImage* mImage = nullptr;
    int mOffsetX = 0;
    int mOffsetY = 0;
    float mDuration = -1.0f;
};

// A sequence of frames of its own image set, which it owns.
class ImageAnimationTemplate final : public BaseAnimationTemplate {
public:
    ImageAnimationTemplate(int snapX, int snapY, ImageSet* imageSet);
    ~ImageAnimationTemplate() override;

    // Appends a frame and grows the bounds; call RebuildTimes afterwards.
    void AddFrame(ImageSetImage* image, int offsetX, int offsetY, float duration);
    void RebuildTimes();
    // The frame shown at the time, or -1 outside the animation.
    int FrameAt(float time) const;
    void SetDefaultFrameTime(float ticks) { mDefaultFrameTime = ticks; }

    bool Seek(AnimationState& state, float time, bool normalised, bool wrap,
              bool& changed) override;
    void Render(float time, RenderTarget& target, int x, int y) override;
    void Draw(float time, Graphics& g, int x, int y) override;
    bool HitTest(float time, int x, int y, int alphaThreshold) override;

    const std::vector<float>& GetFrameEndTimes() const { return mFrameEndTimes; }
    int GetFrameCount() const { return mFrameCount; }

private:
    // -1 at or before 0 (before the first frame), else the first frame that
    // ends after the time, or -1 past the end: a change between two times is
    // a change of this index.
    int ChangeIndex(float time) const;

    std::vector<float> mFrameEndTimes;
    std::vector<AnimationFrame> mFrames;
    float mDefaultFrameTime = 100.0f / 12.0f;
    int mFrameCount = 0;
    ImageSet* mImageSet;
};

// A part of a composite: an animation of the part's template, kept to reach
// the template, played from a start time at an offset.
struct CompositePart {
    Animation* mAnimation = nullptr;
    float mStartTime = 0.0f;
    int mOffsetX = 0;
    int mOffsetY = 0;
};

// Other templates played together, each from its start time at its offset.
class CompositeAnimationTemplate final : public BaseAnimationTemplate {
public:
    using BaseAnimationTemplate::BaseAnimationTemplate;
    ~CompositeAnimationTemplate() override;

    void AddPart(AnimationTemplate* part, int offsetX, int offsetY, float startTime);

    bool Seek(AnimationState& state, float time, bool normalised, bool wrap,
              bool& changed) override;
    void Render(float time, RenderTarget& target, int x, int y) override;
    void Draw(float time, Graphics& g, int x, int y) override;
    bool HitTest(float time, int x, int y, int alphaThreshold) override;

    const std::vector<CompositePart>& GetParts() const { return mParts; }
    int GetNestingDepth() const override { return mNestingDepth; }
    size_t CountTemplatesVisited() const override { return mTemplatesVisited; }

private:
    std::vector<CompositePart> mParts;
    int mNestingDepth = 1;
    size_t mTemplatesVisited = 1;
};

}  // namespace Lumo::Ext
