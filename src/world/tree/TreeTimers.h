#pragma once

#include <vector>

namespace Lumo {

class tree;
class tshape;

// Withers a random healthy leaf every period (a quarter of it while the
// climate is bad); golden and money leaves only in a bad climate.
class leafs_wither {
public:
    leafs_wither(tree* owner, float period, float badPeriod)
        : mTree(owner), mPeriod(period), mBadPeriod(badPeriod) {}
    virtual ~leafs_wither() = default;
    void update(float dt);

private:
    tree* mTree;
    float mPeriod;
    float mBadPeriod;
    float mElapsed = 0.0f;
};

// Drops a random withered leaf every period, and the queued ones (clicked or
// eaten) as soon as they can go; the falling copies are deleted when their
// animation is over.
class leafs_tear_off {
public:
    leafs_tear_off(tree* owner, float period, float badPeriod)
        : mTree(owner), mPeriod(period), mBadPeriod(badPeriod) {}
    virtual ~leafs_tear_off() = default;
    void update(float dt);

    // Queues the leaf unless it is queued or falling already.
    void queue_leaf(tshape* leaf);
    // False, the leaf staying queued, while it is animated or cross-fading.
    bool tear_off_leaf(tshape* leaf);
    void delete_finished();
    // Drops the queued leaves of a subtree that is about to be deleted.
    void forget_queued_in(tshape* root);
    const std::vector<tshape*>& get_queue() const { return mQueue; }
    const std::vector<tshape*>& get_falling() const { return mFalling; }

private:
    tree* mTree;
    float mPeriod;
    float mBadPeriod;
    float mElapsed = 0.0f;
    std::vector<tshape*> mQueue;
    std::vector<tshape*> mFalling;
};

// While the climate is bad, withers the barest branch every period.
class branches_wither {
public:
    branches_wither(tree* owner, float period) : mTree(owner), mPeriod(period) {}
    virtual ~branches_wither() = default;
    void update(float dt);

    // The witherable branch with the lowest ratio of grown leaves to ready
    // buds, the one with fewer branches among equals, else the earliest.
    tshape* choose_branch();
    void restart() { mElapsed = 0.0f; }

private:
    tree* mTree;
    float mPeriod;
    float mElapsed = 0.0f;
};

// While the climate is bad, tears a withered branch off every period and
// grows a young one in its place.
class branches_tear_off {
public:
    branches_tear_off(tree* owner, float period) : mTree(owner), mPeriod(period) {}
    virtual ~branches_tear_off() = default;
    void update(float dt);

    void tear_off_branch(tshape* branch);
    void delete_finished();
    void restart() { mElapsed = 0.0f; }
    const std::vector<tshape*>& get_falling() const { return mFalling; }

private:
    tree* mTree;
    float mPeriod;
    float mElapsed = 0.0f;
    std::vector<tshape*> mFalling;
};

}  // namespace Lumo
