#pragma once

#include <string>
#include <vector>

#include "game/shell/PlayScreenParts.h"
#include "world/levels/LevelDesc.h"
#include "world/toolkit/WorldMath.h"

namespace Lumo {

class TLevelMgr;
class tpest;
class tpest_listener;
class tshape;

// What the pest waves need of the play screen.
class PestsInfestHost {
public:
    virtual ~PestsInfestHost() = default;
    // Who hears of the pests: their appearance, their kills and what they
    // report themselves.
    virtual tpest_listener* GetPestListener() = 0;
    // The pointer's last position on the screen.
    virtual LumoVector2 GetPointerPosition() const = 0;
};

// The play screen's pest spawner for one level: it turns the level's timed
// pest and raven events into pests that walk or fly in from beside the
// screen, keeps the pests that are alive in the order they came, finds the
// one under the pointer, passes clicks and the garden's removals on to them,
// takes dead pests out of the level and, once a second, lets every raven
// wake the anti-bird devices. The pests are level items: the level manager
// owns them and the spawner deletes them through it.
class PestsInfest : public PlayPests {
public:
    // Where a new pest enters: beside the screen at this height.
    static constexpr float kEntryMargin = 100.0f;
    static constexpr float kEntryY = 200.0f;
    // The most ravens one burst sends, and the widest spread it takes: a
    // level file asking for more gets these.
    static constexpr int kMaxRavenBurst = 20;

    PestsInfest(PestsInfestHost* host, TLevelMgr* levels);
    PestsInfest(const PestsInfest&) = delete;
    PestsInfest& operator=(const PestsInfest&) = delete;
    // Forgets the pests without deleting them.
    ~PestsInfest() override = default;

    // Both clocks back (the raven clock stopped), every pest deleted,
    // spawning allowed, nothing hovered.
    void Reset() override;
    // One running frame: the raven and pest events due in [clock, clock +
    // dt), the once-a-second raven alarm, dead pests out, the hover.
    void Update(float dt) override;

    // One pest of the named kind, unless the kind is unknown, spawning is
    // blocked or the level lacks what it eats; answers it or none.
    tpest* SpawnPest(const std::string& kindName);
    // Count "raven" pests, changed by a random spread of -range .. range - 1
    // when the range is above 0; a range of 0 or below sends exactly the
    // count, and a count of 0 or below none. Count and range are first kept
    // within kMaxRavenBurst, and so is the burst.
    void SpawnRavens(int count, int range) override;
    // The raven events play from their start.
    void StartRavenClock() override { mRavenClock = 0.0f; }
    void SetSpawningBlocked(bool blocked) override { mSpawningBlocked = blocked; }
    void SetFrozen(bool frozen) override;
    // Every pest not yet dead dies; the next update takes the dead ones out.
    void KillAll() override { KillSelected(true); }
    void KillAllButRavens() override { KillSelected(false); }

    // The pest under the pointer as of the last update or click; none when
    // none is.
    tpest* GetHovered() const;
    // The pest under the pointer now: the live pest whose picture holds
    // the pointer, lit.
    void UpdateHover() override;
    // One click on the hovered pest; the listener hears of a kill when the
    // click ended its active state.
    void HitHovered() override;

    void NotifyFruitTaken(tshape* fruit) override;
    void NotifyFruitRemoved(tshape* fruit) override;
    void NotifyBranchRemoved(tshape* branch) override;
    void NotifyLeafRemoved(tshape* leaf) override;
    // Every raven flies away.
    void ScareRavens() override;

    // The level holds enough for the kind to eat: present fruits for worms
    // and ravens, grown leaves for larvae and locusts, as many as the
    // level's thresholds ask; never for another type.
    bool HasEnoughTargets(const PestDesc& kind) const;

    const std::vector<tpest*>& GetPests() const { return mPests; }
    float GetRavenClock() const { return mRavenClock; }
    // The second counter all spawners of the run share.
    static float GetSecondAccumulator() { return sSecondAccumulator; }

private:
    // Spawns every event of the list whose running sum lies in [from, to).
    void FireEvents(const std::vector<PestEvent>& events, float from, float to);
    // A raven wakes every anti-bird device above level 0 that is off.
    void RaiseRavenAlarm(tpest* pest);
    void KillSelected(bool ravensToo);

    static float sSecondAccumulator;

    PestsInfestHost* mHost;
    TLevelMgr* mLevels;
    float mRavenClock = -1.0f;
    float mPestClock = 0.0f;
    int mHoverIndex = -1;
    bool mSpawningBlocked = false;
    std::vector<tpest*> mPests;  // the nodes belong to the level manager
};

}  // namespace Lumo
