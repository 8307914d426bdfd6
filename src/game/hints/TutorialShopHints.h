#pragma once

#include "game/hints/TutorialHandler.h"
#include "game/shop/ShopHints.h"

namespace Lumo {

class GameShell;

// The shop's hint queue as a tutorial queue of its own: a hint waits its
// delay, then opens pointing at its screen point; the once-per-player rule
// and the hints option are the tutorial's.
class TutorialShopHints : public ShopHints {
public:
    explicit TutorialShopHints(GameShell& shell) : mTutorial(shell) {}

    bool IsHintQueued(int hint) const override { return mTutorial.IsHintQueued(hint); }
    void QueueHint(int hint, float delaySeconds, int x, int y) override;
    void ClearHints() override { mTutorial.Clear(); }
    void Tick(float seconds) override { mTutorial.Tick(seconds); }

private:
    TutorialHandler mTutorial;
};

}  // namespace Lumo
