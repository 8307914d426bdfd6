#pragma once

#include <string>
#include <vector>

namespace Lumo {

class TLevelMgr;
class TNodeAffMgr;
class tfall_itm;
class tfall_leaf_listener;
class tnode_;

// What the falling items need of the play screen.
class FallingItemsHost {
public:
    virtual ~FallingItemsHost() = default;
    virtual bool IsPaused() const = 0;
    // Some tree has a leaf bud that can take a leaf now.
    virtual bool AnyBudWaiting() = 0;
    // The item in the player's hand, or null.
    virtual tfall_itm* GetHeldItem() const = 0;
    // The item leaves the level: the pointer must not hold or hover it.
    virtual void ForgetFallingItem(tfall_itm* item) = 0;
    // Who hears of the leaves the player handles.
    virtual tfall_leaf_listener* GetFallingItemListener() = 0;
    virtual void OnFallingItemAppeared(tfall_itm* item) = 0;
};

// The leaves and bonuses that float down during a level: made by the level's
// generators and timed events while a bud waits for them, faded when none
// does, and removed when used or when their time is up.
class FallingItems {
public:
    FallingItems(FallingItemsHost* host, TLevelMgr* levels, TNodeAffMgr* animations)
        : mHost(host), mLevels(levels), mAnimations(animations) {}

    void Update(float dt);
    // Every item's frozen flag: set while the play screen is paused, so that
    // no animation moves a leaf while the clock stands.
    void SetFrozen(bool frozen);
    // Runs the generators and events for the step from the clock to clock + dt.
    void Generate(float dt);
    // Makes a falling item of the kind just above the current level's slice;
    // null when no bud waits, the name is empty or no item can be made.
    tfall_itm* Spawn(const std::string& name);

    // Drops the item that is the node or lies under it: it is being deleted.
    void Forget(const tnode_* node);

    float GetClock() const { return mClock; }
    void SetClock(float seconds) { mClock = seconds; }
    const std::vector<tfall_itm*>& GetItems() const { return mItems; }

private:
    bool ShouldRemove(tfall_itm& item, tfall_itm* held) const;

    FallingItemsHost* mHost;
    TLevelMgr* mLevels;
    TNodeAffMgr* mAnimations;
    std::vector<tfall_itm*> mItems;  // the nodes belong to the level manager
    float mClock = 0.0f;
};

}  // namespace Lumo
