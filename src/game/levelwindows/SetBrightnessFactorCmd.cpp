/*
 * A queued command that fades the play screen's brightness. The constructor samples the current
 * factor, OnPhase samples it again at the start and snaps to the target at the end, and Update
 * interpolates in between. Without the play-screen services, the current factor reads as 1 and
 * writes are dropped.
 */
#include "game/levelwindows/SetBrightnessFactorCmd.h"

#include "world/toolkit/PlayScreenServices.h"

namespace Lumo {

namespace {

// Durations this short count as none: the fade jumps to the target.
constexpr float kInstant = 1e-6f;

float CurrentFactor() {
    const PlayScreenServices* screen = PlayScreenServices::GetInstance();
    return screen != nullptr ? screen->GetBrightnessFactor() : 1.0f;
}

void ApplyFactor(float factor) {
    PlayScreenServices* screen = PlayScreenServices::GetInstance();
    if (screen != nullptr && factor >= 0.0f && factor <= 1.0f) {
        screen->SetBrightnessFactor(factor);
    }
}

}  // namespace

SetBrightnessFactorCmd::SetBrightnessFactorCmd(float target, float duration)
    : mStart(CurrentFactor()), mTarget(target), mDuration(duration) {
    SetAutoCreateChildQueue(true);
}

int SetBrightnessFactorCmd::OnPhase(int phase) {
    if (phase == kPhaseStart) {
        mStart = CurrentFactor();
    } else if (phase == kPhaseEnd) {
        ApplyFactor(mTarget);
    }
    return kRun;
}

bool SetBrightnessFactorCmd::Update(float dt) {
    mElapsed += dt;
    if (mElapsed > mDuration) {
        mElapsed = mDuration;
        return true;
    }
    const float t = mDuration <= kInstant ? 1.0f : mElapsed / mDuration;
    ApplyFactor(mStart + (mTarget - mStart) * t);
    return false;
}

}  // namespace Lumo
