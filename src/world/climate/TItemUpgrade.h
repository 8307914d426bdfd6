#pragma once

#include <memory>
#include <vector>

#include "world/climate/WeatherState.h"
#include "world/items/ShopItem.h"
#include "world/items/TItem.h"
#include "world/toolkit/CmdQueue.h"

namespace Lumo {

class titem_upgrade;

// What the play screen hears of the garden devices.
class titem_upgrade_listener {
public:
    virtual ~titem_upgrade_listener() = default;
    virtual void on_switched_on(titem_upgrade*) {}
    virtual void on_switched_off(titem_upgrade*) {}
};

// A bought garden item standing in the level: a decoration, or the base of
// the devices, which animate through their own command queue, time
// themselves and report being switched on and off.
class titem_upgrade : public titem {
public:
    titem_upgrade(const titem_templ& templ, const ShopItem& shopItem);
    ~titem_upgrade() override;

    // Marks the queued animation commands of that animation done.
    void on_anim_event(timg* image, int animIndex) override;
    void draw(Graphics& graphics) override;
    // The queue, then the drawable.
    void update(float dt) override;
    virtual void switch_on();
    virtual bool is_on() const { return mOn; }
    virtual void switch_off();

    // Queues an animation command that ends when the animation has ended or
    // wrapped once.
    void queue_anim(int index, float crossFade);
    // Number of animations of the image shown now; 0 without one.
    int get_anim_count();
    // Index of the animation playing now; -1 without an image.
    int get_playing_anim();

    ObjectCmdQueue<titem_upgrade>& get_queue() { return *mQueue; }
    const ShopItem& get_shop_item() const { return mShopItem; }
    titem_upgrade_listener* get_listener() const { return mListener; }
    void set_listener(titem_upgrade_listener* listener) { mListener = listener; }
    // The climate records the play screen started for this device; the
    // weather state owns them and may have dropped some already.
    std::vector<ClimateHandle>& get_climate_effects() { return mClimateEffects; }

protected:
    void set_on(bool on) { mOn = on; }
    void tell_on();
    void tell_off();

private:
    std::unique_ptr<ObjectCmdQueue<titem_upgrade>> mQueue;
    ShopItem mShopItem;
    titem_upgrade_listener* mListener = nullptr;
    std::vector<ClimateHandle> mClimateEffects;
    bool mOn = false;
};

// Plays one animation of the device's image and ends when it has played.
class tupgrade_anim_cmd : public ObjectCommand<titem_upgrade> {
public:
    tupgrade_anim_cmd(titem_upgrade* item, int animIndex, float crossFade);
    int OnPhase(int phase) override;
    bool Update(float) override { return mDone; }
    const char* GetName() const override { return "tupgrade_anim_cmd"; }

    int get_anim_index() const { return mAnimIndex; }
    void set_done() { mDone = true; }

private:
    titem_upgrade* mItem;
    float mCrossFade;
    int mAnimIndex;
    bool mDone = false;
};

// A wait in a device's queue.
class tupgrade_delay_cmd : public ObjectCommand<titem_upgrade> {
public:
    explicit tupgrade_delay_cmd(float seconds) : mRemaining(seconds) {}
    bool Update(float dt) override { return DelayCmd::StepDelay(mRemaining, dt); }
    const char* GetName() const override { return "tupgrade_delay_cmd"; }

private:
    float mRemaining;
};

// Waters for the time of its shop item: start, water, stop.
class titem_watering_device : public titem_upgrade {
public:
    static constexpr int kIdle = 0;
    static constexpr int kStarting = 1;
    static constexpr int kWatering = 2;
    static constexpr int kStopping = 3;

    using titem_upgrade::titem_upgrade;
    void update(float dt) override;
    void switch_on() override;
    void switch_off() override;

    // The third effect value of the shop item; 0 for an item with fewer
    // than three.
    float get_watering_time() const;
    float get_running_time() const { return mRunningTime; }

private:
    bool is_switching();

    float mRunningTime = 0.0f;
};

// Warms while on: off and on pictures.
class titem_heating_lamp : public titem_upgrade {
public:
    using titem_upgrade::titem_upgrade;
    void switch_on() override;
    void switch_off() override;
    float get_running_time() const { return mRunningTime; }

private:
    float mRunningTime = 0.0f;
};

// Scares the ravens off for 7 s, shown by a filling time bar.
class titem_anti_bird : public titem_upgrade {
public:
    static constexpr float kOnDuration = 7.0f;
    static constexpr float kSwitchOnDelay = 2.5f;

    using titem_upgrade::titem_upgrade;
    void draw(Graphics& graphics) override;
    void update(float dt) override;
    void switch_on() override;
    void switch_off() override;

    // A raven came: unless one is pending, switches on after 2.5 s.
    void schedule_switch_on();
    bool is_switch_on_pending() const { return mSwitchOnPending; }
    float get_elapsed_on_time() const { return mElapsedOnTime; }

private:
    bool run_scheduled_switch_on();

    bool mSwitchOnPending = false;
    float mElapsedOnTime = kOnDuration;
    float mOnDuration = kOnDuration;
};

// The garden item of a shop item: purp 1 a plain item, purp 2 the device of
// its type; none for other items.
titem_upgrade* make_upgrade_item(const titem_templ& templ, const ShopItem& shopItem);

}  // namespace Lumo
