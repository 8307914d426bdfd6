#pragma once

// The casual player (CasualGardener) on the real play screen: he sees what
// the screen shows, clicks with the pointer where a thing's picture is, and
// reads each hint and start page before he answers it. His time is the
// game's updates, so he keeps a person's pace on the fake clock too.

#include <cstdint>
#include <vector>

#include "CasualGardener.h"
#include "GameRunSupport.h"
#include "world/toolkit/WorldMath.h"

namespace Lumo {
class GameScreen;
}

namespace LumoTest {

class CasualGamePlayer : public CasualGarden {
public:
    // Misses come from the seed.
    CasualGamePlayer(ObservedGame& game, uint32_t seed);

    // Once per update while the play screen shows: a hint or the start page
    // read and answered, or the level tended at his pace.
    void Play();

    std::vector<Lumo::tnode_*> Seen(CasualTarget kind) override;
    void ClickOn(CasualTarget kind, Lumo::tnode_* thing) override;
    bool HoldsLeaf() override;
    void PlantHeldLeaf() override;

    const CasualGardener& Gardener() const { return mGardener; }
    // His clicks on fruit (ripe on the branch or on the ground), and those
    // of them that the game paid for at once: the click comes in the same
    // update as the pointer's move there. A click that a hint coming up
    // took first is not counted.
    int FruitClicks() const { return mFruitClicks; }
    // The hints he read.
    int HintsRead() const { return mHintsRead; }
    int FruitClicksPaid() const { return mFruitClicksPaid; }

private:
    // A window stands between him and the garden: true while he reads it;
    // once read, he answers it.
    bool ReadsWindow(int update);
    Lumo::GameScreen& Screen();
    // The point lies in view, above the bottom bar.
    static bool InView(const Lumo::LumoVector2& onScreen);
    void ClickAt(const Lumo::Point& at);

    ObservedGame& mGame;
    GardenPlayer mHand;
    CasualGardener mGardener;
    int mLastUpdate = -1;
    // The update the open hint or start page came at; -1 when none is open.
    int mReadingSince = -1;
    // Where he clicked last.
    Lumo::Point mPointer;
    int mHintsRead = 0;
    int mFruitClicks = 0;
    int mFruitClicksPaid = 0;
    // The fruit harvested before his last fruit click, until the game pays
    // for it (his next click comes a look and a reaction later); -1 when
    // the last click was not on fruit or has been paid.
    int mHarvestedBeforeClick = -1;
};

}  // namespace LumoTest
