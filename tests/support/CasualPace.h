#pragma once

// The pace of a casual player, shared by the level harness's player and the
// whole game's: what a person who is new to the garden manages, counted in
// updates of 10 ms. The player looks at the screen every quarter second and
// does one thing at a time: having chosen a target at a look, the click
// comes 0.7 s later (the time to see it, move there and aim), a caught leaf
// goes onto a bud 0.6 s after the catch, and only after the last click of
// an action does the next look come. One click in six on a moving target (a
// falling leaf, a pest) misses. A hint is read for 1.5 s before it is
// answered. Every miss is drawn from the player's own seed, so a run is
// the same each time.
#include <cstdint>
#include <random>

namespace LumoTest {

class CasualPace {
public:
    static constexpr int kLookUpdates = 25;
    static constexpr int kReactionUpdates = 70;
    static constexpr int kSecondClickUpdates = 60;
    static constexpr int kHintReadingUpdates = 150;
    static constexpr int kMissOneIn = 6;

    // What the player goes for, most wanted first: money on the branch, a
    // pest before it eats, a withered leaf the hints say to pull off, a leaf
    // for a waiting bud, and last bruised fruit on the ground.
    enum Target { kRipeFruit, kPest, kWitheredLeaf, kFallingLeaf, kFruitOnGround, kTargetCount };

    explicit CasualPace(uint32_t seed) : mRandom(seed == 0 ? 1u : seed) {}

    // Whether the player looks at the screen in this update: every look
    // period while no action is under way.
    bool Looks(long update) const { return !Busy() && update % kLookUpdates == 0; }

    // An action chosen at this update: its first click comes after the
    // reaction time and, for a two-click action, its second a moment later.
    void Begin(long update, int clicks) {
        mFirstClick = update + kReactionUpdates;
        mSecondClick = clicks > 1 ? mFirstClick + kSecondClickUpdates : -1;
    }
    // 1 or 2 when the action's first or second click is due by this update
    // (an update the player did not see delays it), else 0; after its last
    // click the action is over.
    int ClickDue(long update) {
        if (mFirstClick >= 0 && update >= mFirstClick) {
            mFirstClick = mSecondClick < 0 ? -1 : -2;
            return 1;
        }
        if (mFirstClick == -2 && update >= mSecondClick) {
            mFirstClick = mSecondClick = -1;
            return 2;
        }
        return 0;
    }
    bool Busy() const { return mFirstClick != -1; }
    // Gives the action up (its target went, or a window came in between).
    void Abandon() { mFirstClick = mSecondClick = -1; }

    // Whether this click on a moving target misses it.
    bool Misses() { return mRandom() % kMissOneIn == 0; }

    // Whether a hint open since `shownAt` has been read by this update.
    static bool HintRead(long shownAt, long update) {
        return update - shownAt >= kHintReadingUpdates;
    }

private:
    // A fixed algorithm, so the misses are the same on every platform.
    std::minstd_rand mRandom;
    // The update of the first click; -1 without an action, -2 once the
    // first click of a two-click action is done.
    long mFirstClick = -1;
    long mSecondClick = -1;
};

}  // namespace LumoTest
