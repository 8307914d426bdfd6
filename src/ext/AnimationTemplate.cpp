/*
 * Shared templates played over per-playback AnimationState records. BaseAnimationTemplate keeps
 * the looping, stop-time and enable rules over a state and hands each move to the subclass's Seek,
 * and each drawing or hit test to the subclass's time-based Render, Draw and HitTest. An image
 * template maps a time to a frame through cumulative end times that RebuildTimes derives from the
 * frame durations. A composite creates one animation per part when the part is added, and forwards
 * every call to the part's template with the time shifted by the part's start time and the
 * position by its offset. Seek reports a change when the shown frame index differs between the old
 * and new times.
 */
#include "ext/AnimationTemplate.h"

#include <algorithm>
#include <cmath>

#include "ext/Animation.h"
#include "ext/ImageSet.h"
#include "render/DDImage.h"
#include "render/Graphics.h"

namespace Lumo::Ext {

// ---- BaseAnimationTemplate ----

Animation* BaseAnimationTemplate::CreateAnimation() {
    // The new animation is given this template, which composites later reach through GetTemplate.
    return new BaseAnimation(this);
}

void BaseAnimationTemplate::RenderState(const AnimationState& state, RenderTarget& target, int x,
                                        int y) {
    Render(state.mCurrentTime, target, x, y);
}

void BaseAnimationTemplate::DrawState(const AnimationState& state, Graphics& g, int x, int y) {
    Draw(state.mCurrentTime, g, x, y);
}

bool BaseAnimationTemplate::HitTestState(const AnimationState& state, int x, int y,
                                         int alphaThreshold) {
    return HitTest(state.mCurrentTime, x, y, alphaThreshold);
}

// With a duration of 10, a normalised 0.5 becomes 5; with wrap, 23 becomes 3 and -3 becomes fmod's
// -3 plus 10, which is 7.
float BaseAnimationTemplate::PrepareSeekTime(float time, bool normalised, bool wrap) const {
    if (normalised) {
        time *= mDuration;
    }
    if (wrap) {
        // A time far past the duration (or a duration far below one tick)
        // would take endless subtractions: the remainder comes at once. A
        // time or duration that is no number starts again at 0.
        if (!(mDuration > 0.0f) || std::isnan(time)) {
            return 0.0f;
        }
        if (time >= mDuration || time < 0.0f) {
            time = std::fmod(time, mDuration);
            if (time < 0.0f) {
                time += mDuration;
            }
            // fmod of an infinite time is NaN, and a tiny negative remainder plus the duration can
            // round up to the duration itself; either falls outside 0..duration and restarts at 0.
            if (!(time >= 0.0f && time < mDuration)) {
                return 0.0f;
            }
        }
    }
    return time;
}

// A stepped state finishes when the step crosses the stop time in the step's direction. When the
// step starts at or past the stop time, it finishes only when it also reaches both the end and the
// stop time plus the duration (stepping back: 0 and the stop time minus the duration). For
// example, with stop time 0, duration 10, time 9.5 and step 1, the step reaches 10.5, which is at
// least 10 and at least 0 + 10, so the state seeks to 0 and stops.
void BaseAnimationTemplate::Advance(AnimationState& state, bool& changed, bool& finished) {
    finished = false;
    changed = false;
    if (IsStopped(state)) {
        return;
    }
    const float a = state.mCurrentTime;
    const float b = a + state.mStep;
    // A looping state ignores the stop time and only wraps.
    if (state.mLooping) {
        Seek(state, b, false, true, changed);
        return;
    }
    const float c = state.mStopTime;
    const float d = mDuration;
    // A zero step takes the backward branch.
    if (b > a) {
        finished = a < c ? b > c : (b >= d && b >= c + d);
    } else {
        finished = a > c ? b < c : (b <= 0.0f && b <= c - d);
    }
    if (finished) {
        // The state lands exactly on the stop time rather than on the overshooting time.
        Seek(state, c, false, true, changed);
        Stop(state);
    } else {
        Seek(state, b, false, true, changed);
    }
}

void BaseAnimationTemplate::Play(AnimationState& state) {
    state.mStopped = false;
}

void BaseAnimationTemplate::Stop(AnimationState& state) {
    state.mStopped = true;
}

void BaseAnimationTemplate::Reset(AnimationState& state, bool& changed) {
    Stop(state);
    // Stops first, then seeks to 0 without wrapping; changed tells whether the shown frame
    // differs.
    Seek(state, 0.0f, false, false, changed);
}

bool BaseAnimationTemplate::IsStopped(const AnimationState& state) const {
    return state.mStopped || state.mEnableCount == 0;
}

bool BaseAnimationTemplate::IsFinished(const AnimationState& state) const {
    return IsStopped(state) && state.mCurrentTime < 0.0001f;
}

void BaseAnimationTemplate::SetLooping(AnimationState& state, bool looping) {
    state.mLooping = looping;
}

bool BaseAnimationTemplate::IsLooping(const AnimationState& state) const {
    return state.mLooping;
}

void BaseAnimationTemplate::SetStopTime(AnimationState& state, float time, bool normalised) {
    state.mStopTime = normalised ? time * mDuration : time;
}

float BaseAnimationTemplate::GetStopTime(const AnimationState& state, bool normalised) const {
    if (!normalised) {
        return state.mStopTime;
    }
    // A duration under 0.0001 answers 0 instead of dividing by almost nothing.
    return mDuration < 0.0001f ? 0.0f : state.mStopTime / mDuration;
}

float BaseAnimationTemplate::GetCurrentTime(const AnimationState& state, bool normalised) const {
    if (!normalised) {
        return state.mCurrentTime;
    }
    return mDuration < 0.0001f ? 0.0f : state.mCurrentTime / mDuration;
}

// ---- ImageAnimationTemplate ----

ImageAnimationTemplate::ImageAnimationTemplate(int snapX, int snapY, ImageSet* imageSet)
    : BaseAnimationTemplate(snapX, snapY), mImageSet(imageSet) {
    // With no frames yet, the end times are empty and the duration is 0.
    RebuildTimes();
}

ImageAnimationTemplate::~ImageAnimationTemplate() {
    // Frames point at images of this set, so they cannot be drawn once the template is gone.
    delete mImageSet;
}

void ImageAnimationTemplate::AddFrame(ImageSetImage* image, int offsetX, int offsetY,
                                      float duration) {
    mFrames.push_back(AnimationFrame{image, offsetX, offsetY, duration});
    mFrameCount = static_cast<int>(mFrames.size());
    // Where the frame lands when the animation stands at (0, 0).
    const Rect drawn(offsetX - mSnapX - image->mSnapX, offsetY - mSnapY - image->mSnapY,
                     image->mRect.mWidth, image->mRect.mHeight);
    // The bounds only grow: they are the union of every frame as placed when the animation stands
    // at (0, 0).
    mBounds = mBounds.Union(drawn);
}

// For example, frame durations 5, -1 and 10 with the default 100/12 give end times 5, 13.33 and
// 23.33, and a duration of 23.33.
void ImageAnimationTemplate::RebuildTimes() {
    mFrameEndTimes.clear();
    float sum = 0.0f;
    for (const AnimationFrame& frame : mFrames) {
        sum += frame.mDuration < 0.0f ? mDefaultFrameTime : frame.mDuration;
        mFrameEndTimes.push_back(sum);
    }
    mDuration = sum;
}

// Allows 0.0001 of slack at both ends. With end times 5, 13.33 and 23.33, time 5 shows frame 1,
// and time 23.33 finds no later end and falls through to the last frame, 2.
int ImageAnimationTemplate::FrameAt(float time) const {
    const float end = mDuration + 0.0001f;
    if (time < -0.0001f || time > end || mFrames.empty()) {
        return -1;
    }
    for (size_t i = 0; i < mFrameEndTimes.size(); ++i) {
        if (mFrameEndTimes[i] > time) {
            return static_cast<int>(i);
        }
    }
    return mFrameCount - 1;
}

int ImageAnimationTemplate::ChangeIndex(float time) const {
    if (time <= 0.0f) {
        return -1;
    }
    for (size_t i = 0; i < mFrameEndTimes.size(); ++i) {
        if (mFrameEndTimes[i] > time) {
            return static_cast<int>(i);
        }
    }
    // Unlike FrameAt, a time at or past the end answers -1, so reaching the end counts as a
    // change.
    return -1;
}

bool ImageAnimationTemplate::Seek(AnimationState& state, float time, bool normalised, bool wrap,
                                  bool& changed) {
    time = PrepareSeekTime(time, normalised, wrap);
    const float old = state.mCurrentTime;
    state.mCurrentTime = time;
    // Compares the indices at the earlier and later time. With end times 5, 13.33 and so on,
    // moving from 4 to 6 gives 0 against 1, so the frame changed.
    changed = ChangeIndex(std::min(old, time)) != ChangeIndex(std::max(old, time));
    return changed;
}

void ImageAnimationTemplate::Render(float time, RenderTarget& target, int x, int y) {
    const int index = FrameAt(time);
    if (index < 0) {
        return;
    }
    const AnimationFrame& frame = mFrames[static_cast<size_t>(index)];
    // The target places the image by its snap point, so only the template's snap is taken off
    // here; Draw below takes off the image's snap itself.
    target.DrawImageSetImage(*frame.mImage, x + frame.mOffsetX - mSnapX,
                             y + frame.mOffsetY - mSnapY);
}

void ImageAnimationTemplate::Draw(float time, Graphics& g, int x, int y) {
    const int index = FrameAt(time);
    if (index < 0) {
        return;
    }
    const AnimationFrame& frame = mFrames[static_cast<size_t>(index)];
    ImageSetImage& image = *frame.mImage;
    DDImage* picture = image.mTexture->GetImage();
    // An image whose texture has no picture draws nothing.
    if (picture == nullptr) {
        return;
    }
    g.DrawImageMirrorPart(picture, x + frame.mOffsetX - mSnapX - image.mSnapX,
                          y + frame.mOffsetY - mSnapY - image.mSnapY, image.mRect, image.mFlipped);
}

bool ImageAnimationTemplate::HitTest(float time, int x, int y, int alphaThreshold) {
    const int index = FrameAt(time);
    if (index < 0) {
        return false;
    }
    const AnimationFrame& frame = mFrames[static_cast<size_t>(index)];
    // Moves the point relative to where Render places the image's snap point.
    return frame.mImage->HitTest(mSnapX + x - frame.mOffsetX, mSnapY + y - frame.mOffsetY,
                                 alphaThreshold);
}

// ---- CompositeAnimationTemplate ----

CompositeAnimationTemplate::~CompositeAnimationTemplate() {
    // Only the per-part animations that AddPart created are deleted; the parts' templates are not
    // deleted here.
    for (CompositePart& part : mParts) {
        delete part.mAnimation;
    }
}

void CompositeAnimationTemplate::AddPart(AnimationTemplate* part, int offsetX, int offsetY,
                                         float startTime) {
    // A part of duration 20 starting at 5 makes the composite last at least 25. A part of depth 2
    // raises this one to 3, and its visited count adds to the 1 this template starts with.
    mParts.push_back(CompositePart{part->CreateAnimation(), startTime, offsetX, offsetY});
    mDuration = std::max(mDuration, startTime + part->GetDuration());
    mNestingDepth = std::max(mNestingDepth, part->GetNestingDepth() + 1);
    mTemplatesVisited += part->CountTemplatesVisited();
    // The bounds move by the offset; the start time does not affect them.
    Rect moved = part->GetBounds();
    moved.mX += offsetX;
    moved.mY += offsetY;
    mBounds = mBounds.Union(moved);
}

bool CompositeAnimationTemplate::Seek(AnimationState& state, float time, bool normalised, bool wrap,
                                      bool& changed) {
    const float old = state.mCurrentTime;
    // old is read before the state is touched, so that each part can compare its old and new
    // times.
    time = PrepareSeekTime(time, normalised, wrap);
    changed = false;
    for (const CompositePart& part : mParts) {
        // A throwaway state placed at the old time relative to the part's start, so the part
        // reports whether its own frame changed. Parts are seeked without wrap, so their times may
        // fall before their start or past their end.
        AnimationState scratch;
        scratch.mCurrentTime = old - part.mStartTime;
        bool partChanged = false;
        part.mAnimation->GetTemplate()->Seek(scratch, time - part.mStartTime, false, false,
                                             partChanged);
        changed = changed || partChanged;
    }
    state.mCurrentTime = time;
    return changed;
}

void CompositeAnimationTemplate::Render(float time, RenderTarget& target, int x, int y) {
    for (const CompositePart& part : mParts) {
        // Before a part's start its time is negative; an image part then finds no frame (below
        // -0.0001) and draws nothing.
        part.mAnimation->GetTemplate()->Render(time - part.mStartTime, target, x + part.mOffsetX,
                                               y + part.mOffsetY);
    }
}

void CompositeAnimationTemplate::Draw(float time, Graphics& g, int x, int y) {
    for (const CompositePart& part : mParts) {
        part.mAnimation->GetTemplate()->Draw(time - part.mStartTime, g, x + part.mOffsetX,
                                             y + part.mOffsetY);
    }
}

bool CompositeAnimationTemplate::HitTest(float time, int x, int y, int alphaThreshold) {
    for (const CompositePart& part : mParts) {
        // The point is moved into the part's coordinates, and the first part hit answers.
        if (part.mAnimation->GetTemplate()->HitTest(time - part.mStartTime, x - part.mOffsetX,
                                                    y - part.mOffsetY, alphaThreshold)) {
            return true;
        }
    }
    return false;
}

}  // namespace Lumo::Ext
