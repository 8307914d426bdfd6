/*
 * BaseAnimation forwards every call to its template together with its own mState, so one template
 * can drive many animations, each at its own point of playback. The template reports through
 * changed and finished flags whether a call moved the shown frame or ended playback. Only Update,
 * Reset and Seek turn those flags into events.
 */
#include "ext/Animation.h"

namespace Lumo::Ext {

void BaseAnimation::Render(RenderTarget& target, int x, int y) {
    mTemplate->RenderState(mState, target, x, y);
}

void BaseAnimation::Draw(Graphics& g, int x, int y) {
    mTemplate->DrawState(mState, g, x, y);
}

bool BaseAnimation::HitTest(int x, int y, int alphaThreshold) {
    return mTemplate->HitTestState(mState, x, y, alphaThreshold);
}

void BaseAnimation::Update() {
    bool changed = false;
    bool finished = false;
    mTemplate->Advance(mState, changed, finished);
    if (changed) {
        // A frame-changed handler may delete this animation: then nothing of
        // it is touched any more, the finished event included.
        const std::weak_ptr<const char> alive = mLifeToken;
        RaiseFrameChanged();
        if (alive.expired()) {
            return;
        }
    }
    // Finished comes after frame changed and is the last thing Update does, so no liveness check
    // is needed after it.
    if (finished) {
        RaiseFinished();
    }
}

void BaseAnimation::Play() {
    mTemplate->Play(mState);
}

void BaseAnimation::Stop() {
    mTemplate->Stop(mState);
}

bool BaseAnimation::IsStopped() {
    return mTemplate->IsStopped(mState);
}

void BaseAnimation::Reset() {
    bool changed = false;
    // Reset can only move the frame; it never raises finished, even when playback had ended.
    mTemplate->Reset(mState, changed);
    if (changed) {
        RaiseFrameChanged();
    }
}

bool BaseAnimation::IsFinished() {
    return mTemplate->IsFinished(mState);
}

void BaseAnimation::SetLooping(bool looping) {
    mTemplate->SetLooping(mState, looping);
}

bool BaseAnimation::IsLooping() {
    return mTemplate->IsLooping(mState);
}

void BaseAnimation::SetStopTime(float time, bool normalised) {
    mTemplate->SetStopTime(mState, time, normalised);
}

float BaseAnimation::GetStopTime(bool normalised) {
    return mTemplate->GetStopTime(mState, normalised);
}

void BaseAnimation::Seek(float time, bool normalised) {
    bool changed = false;
    mTemplate->Seek(mState, time, normalised, true, changed);
    if (changed) {
        RaiseFrameChanged();
    }
}

float BaseAnimation::GetCurrentTime(bool normalised) {
    return mTemplate->GetCurrentTime(mState, normalised);
}

void BaseAnimation::RaiseFrameChanged() {
    // Handlers receive this animation as the sender, with empty parameters.
    mFrameChanged.Raise(this, EventParams{});
}

void BaseAnimation::RaiseFinished() {
    mFinished.Raise(this, EventParams{});
}

}  // namespace Lumo::Ext
