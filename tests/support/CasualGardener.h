#pragma once

// A casual player: at the pace of a person new to the garden (CasualPace),
// he looks at the level, chooses the most wanted thing in view and clicks it
// a moment later, if it is still there; a falling leaf he catches with one
// click and puts on a waiting bud with a second. He does what the hints
// teach and nothing else: no tools, no devices. The level harness and the
// whole game each show him their garden (CasualGarden).
#include <cstdint>
#include <vector>

#include "CasualPace.h"

namespace Lumo {
class tnode_;
}

namespace LumoTest {

using CasualTarget = CasualPace::Target;

// What the casual player sees of a level and what his clicks do there.
class CasualGarden {
public:
    virtual ~CasualGarden() = default;
    // The things of that kind he could click now, in view above the bottom
    // bar; falling leaves only while a bud waits for one.
    virtual std::vector<Lumo::tnode_*> Seen(CasualTarget kind) = 0;
    // A click on the thing: a fruit picked, a leaf caught, a pest hit, a
    // withered leaf pulled off.
    virtual void ClickOn(CasualTarget kind, Lumo::tnode_* thing) = 0;
    // He holds a caught leaf.
    virtual bool HoldsLeaf() = 0;
    // The second click of a catch: the leaf held goes onto a waiting bud, or
    // falls again when none waits.
    virtual void PlantHeldLeaf() = 0;
};

class CasualGardener {
public:
    explicit CasualGardener(uint32_t seed) : mPace(seed) {}

    // One update of the level.
    void Update(long update, CasualGarden& garden) {
        switch (mPace.ClickDue(update)) {
        case 1:
            FirstClick(garden);
            return;
        case 2:
            garden.PlantHeldLeaf();
            return;
        default:
            break;
        }
        if (!mPace.Looks(update)) {
            return;
        }
        // A leaf still in his hand (a window came between its two clicks)
        // goes onto a bud first.
        if (garden.HoldsLeaf()) {
            mPlanting = true;
            mPace.Begin(update, 1);
            return;
        }
        for (int kind = 0; kind < CasualPace::kTargetCount; ++kind) {
            const std::vector<Lumo::tnode_*> seen = garden.Seen(static_cast<CasualTarget>(kind));
            if (!seen.empty()) {
                mKind = static_cast<CasualTarget>(kind);
                mThing = seen.front();
                mPace.Begin(update, mKind == CasualTarget::kFallingLeaf ? 2 : 1);
                return;
            }
        }
    }

    // A window came in between: the action under way is given up.
    void Interrupt() {
        mPace.Abandon();
        mPlanting = false;
    }

    int Clicks() const { return mClicks; }
    int Misses() const { return mMisses; }

private:
    // The click lands where the target was chosen; a target that has gone
    // meanwhile leaves nothing to click, and a moving one may be missed.
    void FirstClick(CasualGarden& garden) {
        ++mClicks;
        if (mPlanting) {
            mPlanting = false;
            garden.PlantHeldLeaf();
            return;
        }
        const std::vector<Lumo::tnode_*> seen = garden.Seen(mKind);
        bool there = false;
        for (Lumo::tnode_* thing : seen) {
            there = there || thing == mThing;
        }
        const bool moving = mKind == CasualTarget::kFallingLeaf || mKind == CasualTarget::kPest;
        if (!there || (moving && mPace.Misses())) {
            mMisses += there ? 1 : 0;
            mPace.Abandon();
            return;
        }
        garden.ClickOn(mKind, mThing);
    }

    CasualPace mPace;
    CasualTarget mKind = CasualTarget::kRipeFruit;
    Lumo::tnode_* mThing = nullptr;
    // The action under way puts a leaf already held onto a bud.
    bool mPlanting = false;
    int mClicks = 0;
    int mMisses = 0;
};

}  // namespace LumoTest
