#pragma once

#include "world/toolkit/CmdQueue.h"

namespace Lumo {

// Fades the play screen's brightness factor linearly from its value at the
// start to the target over the duration; the end sets the target. A value
// outside 0..1 is never applied. An empty child queue is made when it is
// added, so steps can be chained under it.
class SetBrightnessFactorCmd : public AbstractCommand {
public:
    SetBrightnessFactorCmd(float target, float duration);

    // Every phase is accepted: the start takes the factor again, the end
    // sets the target.
    int OnPhase(int phase) override;
    // Done once the elapsed time exceeds the duration.
    bool Update(float dt) override;
    const char* GetName() const override { return "SetBrightnessFactorCmd"; }

    float GetStart() const { return mStart; }
    float GetTarget() const { return mTarget; }
    float GetElapsed() const { return mElapsed; }

private:
    float mStart;
    float mTarget;
    float mDuration;
    float mElapsed = 0.0f;
};

}  // namespace Lumo
