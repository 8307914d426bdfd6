#pragma once

#include "world/WorldMath.h"

namespace Lumo {

// What the HUD's tools and the combo texts set off on the play screen: the
// tools' effects in the garden and the first-combo hint. The play screen's
// reactions implement it; without them the tools change nothing in the
// garden and a combo only cheers the hero up.
class PlayReactions {
public:
    virtual ~PlayReactions() = default;

    virtual void ActivateAntiPest() = 0;
    // Also called when no effect was running.
    virtual void EndAntiPest() = 0;
    virtual void ActivateManure() = 0;
    virtual void EndManure() = 0;
    // A combo text (other than the hurry-up warning) has started.
    virtual void ShowFirstComboHint(const LumoVector2& origin) = 0;
};

}  // namespace Lumo
