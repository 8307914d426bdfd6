#include "game/hints/TutorialShopHints.h"

namespace Lumo {

void TutorialShopHints::QueueHint(int hint, float delaySeconds, int x, int y) {
    mTutorial.AddDelay(delaySeconds);
    // A screen point; the note opens beside it, toward the screen's middle.
    mTutorial.ShowHintAt(LumoVector2(static_cast<float>(x), static_cast<float>(y)), hint, false,
                         true);
}

}  // namespace Lumo
