#include "game/levelwindows/LevelWindowParts.h"

#include "game/hints/TutorialHandler.h"

namespace Lumo {

namespace {

// The window's hints wait on a tutorial queue of their own: a hint waits its
// delay, then its note opens beside the screen point.
class TutorialPendingHints : public PendingHints {
public:
    explicit TutorialPendingHints(GameShell& shell) : mTutorial(shell) {}
    bool IsHintQueued(int hint) const override { return mTutorial.IsHintQueued(hint); }
    void ShowHintAfter(float delay, const Point& at, int hint) override {
        mTutorial.AddDelay(delay);
        mTutorial.ShowHintAt(LumoVector2(static_cast<float>(at.mX), static_cast<float>(at.mY)),
                             hint, false, true);
    }
    void Tick(float seconds) override { mTutorial.Tick(seconds); }
    void Clear() override { mTutorial.Clear(); }

private:
    TutorialHandler mTutorial;
};

}  // namespace

std::unique_ptr<PendingHints> MakePendingHints(GameShell& shell) {
    return std::make_unique<TutorialPendingHints>(shell);
}

}  // namespace Lumo
