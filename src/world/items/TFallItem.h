#pragma once

#include <string>

#include "world/items/TItem.h"
#include "world/levels/LevelDesc.h"

namespace Lumo {

class tree;
class tshape;

// A leaf or bonus drifting down over the garden for the player to catch and
// drop on a leaf bud. It knows its kind, whether the play screen should keep
// it, a life timer that ends it, and a fade that makes an unusable item
// vanish. Its sparkles (particle items among its children) run around its
// outline.
class tfall_itm : public titem {
public:
    // Falling items draw above the items of their own layer and the nine
    // above it.
    static constexpr int kDrawPriority = 10000;
    static constexpr float kLifeTimerOff = -1.0f;

    tfall_itm(const titem_templ& templ, const FallingItemDesc& kind);

    // The node's particle system, then the drawable.
    void draw(Graphics& graphics) override;
    // The drawable and particle system, the sparkles, the life timer and the
    // fade.
    void update(float dt) override;

    // The player picks the item up.
    virtual void grab() = 0;
    // The player lets go of the held item over a tree shape or over nothing.
    virtual void drop_on(tshape* shape) = 0;

    // The fade duration of every falling item of the run: "FadeTimeMax" of
    // the falling item file's "LeafsCfg", read on the first call.
    static float GetFadeTimeMax();
    // The same value from a given file: 0 when it cannot be read, lacks the
    // element, or holds a negative value or no number.
    static float ReadFadeTimeMax(const std::string& path);

    // The kind is a leaf, spray, golden or money leaf (types 0 to 5).
    bool has_known_type() const;
    // A spray's end: a burst of bubbles where the item is, the item itself
    // shrunk away at once and removed after one second.
    void burst_bubbles();

    bool is_alive() const { return mAlive; }
    void set_alive(bool alive) { mAlive = alive; }
    float get_life_timer() const { return mLifeTimer; }
    void set_life_timer(float seconds) { mLifeTimer = seconds; }
    bool is_fading() const { return mFading; }
    void set_fading(bool fading) { mFading = fading; }
    float get_fade_time() const { return mFadeTime; }
    float get_fade_duration() const { return mFadeDuration; }
    void set_fade_duration(float seconds) { mFadeDuration = seconds; }
    const FallingItemDesc& get_kind() const { return mKind; }

protected:
    // Fully visible again and no longer fading.
    void stop_fading();

private:
    void place_and_update_sparkles(float dt);

    bool mAlive = true;
    float mLifeTimer = kLifeTimerOff;
    bool mFading = false;
    float mFadeTime = 0.0f;
    float mFadeDuration;
    FallingItemDesc mKind;
};

// The bonus the player collects by catching it; dropping it does nothing.
class tbonus_spray : public tfall_itm {
public:
    tbonus_spray(const titem_templ& templ, const FallingItemDesc& kind);

    // Caught: used up at once, shown fully until the play screen removes it.
    void grab() override;
    void drop_on(tshape*) override {}

    // Grows up to count ready buds that have not grown yet: the target's
    // tree first, then every tree of the world once, in each tree the buds
    // on the trunk before the others.
    static void grow_leaves(tree* target, int count);
};

}  // namespace Lumo
