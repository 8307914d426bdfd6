#pragma once

#include "world/toolkit/WorldMath.h"

namespace Lumo {

// What the combo texts need of the play screen: today's score to pay their
// bonus into, the first-combo hint with the happy face, where the today score
// bar stands (the texts fly into it) and the game's sounds by name.
class ComboHost {
public:
    virtual ~ComboHost() = default;

    virtual void AddTodayScore(int bonus) = 0;
    // A combo text has started at the origin of its harvest or kill.
    virtual void ShowFirstComboHint(const LumoVector2& origin) = 0;
    // The today score bar's position on the screen.
    virtual LumoVector2 GetTodayScoreBarPosition() = 0;
    virtual void PlaySound(const char* name) = 0;
};

}  // namespace Lumo
